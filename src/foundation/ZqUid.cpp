// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUid.h"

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

QByteArray zqData(const QUuid &uuid)
{
    return uuid.toRfc4122();
}

QString zqNewUID()
{
    return zqBase32Encode(zqData(QUuid::createUuid()));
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
