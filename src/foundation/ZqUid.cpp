// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUid.h"

#include <QRandomGenerator>

#include <pthread.h>

#include <algorithm>
#include <array>

namespace
{

constexpr char uidAlphabet[] = "0123456789abcdefghjkmnpqrtuvwxyz";
constexpr int uidLength = 26;

// Which ASCII characters belong to the alphabet.
constexpr std::array<bool, 128> uidCharacters = [] {
    std::array<bool, 128> known{};
    for (const char allowed : uidAlphabet) {
        if (allowed != '\0')
            known[static_cast<std::size_t>(allowed)] = true;
    }
    return known;
}();

// The system's random bytes for the uids of one thread, taken in blocks: a rebuild or an import makes a
// uid for every record it adds, and one request to the system for each was a fifth of applying a change.
struct UidRandomBlock {
    static constexpr int uidsPerBlock = 256;
    std::array<quint32, uidsPerBlock * 4> words{};
    int used = uidsPerBlock;
};

thread_local UidRandomBlock randomBlock;

// A child made by fork starts with a copy of its parent's block: it draws its own, or both would make the
// same uids.
void discardRandomBlockInChild()
{
    randomBlock.used = UidRandomBlock::uidsPerBlock;
}

// The 16 bytes of a random (version 4, variant 1) UUID.
QByteArray newRandomUuidBytes()
{
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, discardRandomBlockInChild) == 0;
    Q_UNUSED(forkHandled);
    if (randomBlock.used == UidRandomBlock::uidsPerBlock) {
        QRandomGenerator::system()->fillRange(randomBlock.words.data(), randomBlock.words.size());
        randomBlock.used = 0;
    }
    QByteArray bytes(reinterpret_cast<const char *>(randomBlock.words.data() + 4 * randomBlock.used), 16);
    ++randomBlock.used;
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0fu) | 0x40u);
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3fu) | 0x80u);
    return bytes;
}

} // namespace

QString zqBase32Encode(const QByteArray &bytes)
{
    QString result;
    result.reserve((bytes.size() * 8 + 4) / 5);
    unsigned accumulator = 0;
    int bitCount = 0;
    for (const char byte : bytes) {
        accumulator = ((accumulator << 8) | static_cast<unsigned char>(byte)) & 0x1fffu;
        bitCount += 8;
        while (bitCount >= 5) {
            bitCount -= 5;
            result += QLatin1Char(uidAlphabet[(accumulator >> bitCount) & 31u]);
        }
    }
    if (bitCount > 0) {
        const unsigned last = static_cast<unsigned char>(bytes.back());
        result += QLatin1Char(uidAlphabet[(last << (5 - bitCount)) & 31u]);
    }
    return result;
}

QString zqNewUID()
{
    return zqBase32Encode(newRandomUuidBytes());
}

bool zqIsUID(QStringView text)
{
    if (text.size() != uidLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar character) {
        const char16_t unit = character.unicode();
        return unit < uidCharacters.size() && uidCharacters[unit];
    });
}
