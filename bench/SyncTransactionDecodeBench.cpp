// SPDX-License-Identifier: AGPL-3.0-or-later
// Decoding and verifying a client's transaction files as the read pass does: for each file the chain link
// over the stored bytes, opening the sealed box (encrypted libraries), the header, the length and checksum
// of the change lines and the parse of every line. Prints files per second for plain and sealed files.
#include "foundation/ZqJsonValue.h"
#include "platform/crypto/ZqRandomBytes.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/crypto/ZqSha256.h"
#include "sync/SyncTransactionCodec.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// Every file stays in memory, so one run decodes 10,000 files of 20 lines, 200,000 changes, and
// reads nothing from disk.
constexpr int fileCount = 10'000;
constexpr int changesPerFile = 20;

// Builds the change lines of one file from its index alone, so the plain and the sealed run get
// the same lines. The ids end in i % 10, so each of a file's ten ids occurs twice.
ZqJsonValue::Array changesOf(int file)
{
    ZqJsonValue::Array changes;
    for (int i = 0; i < changesPerFile; ++i) {
        ZqJsonValue::Object change;
        change.emplace(QStringLiteral("_id"),
                       ZqJsonValue(QStringLiteral("0h2k4m6p8r0t2v4x6z8b0d2f%1").arg(i % 10)));
        change.emplace(QStringLiteral("_type"), ZqJsonValue("DocumentSchema"));
        change.emplace(QStringLiteral("_v"),
                       ZqJsonValue(static_cast<long long>(1700000000000LL + file * 100 + i)));
        change.emplace(QStringLiteral("gross"),
                       *ZqJsonValue::fromNumberText(
                           QStringLiteral("%1.%2").arg(file).arg(i % 100, 2, 10, QLatin1Char('0'))));
        change.emplace(QStringLiteral("date"), ZqJsonValue(20240305 + i));
        change.emplace(QStringLiteral("title"),
                       ZqJsonValue(QStringLiteral("Receipt from the hardware store №%1").arg(i)));
        change.emplace(QStringLiteral("tagsJson"), ZqJsonValue("{\"0h2k4m6p8r0t2v4x6z8b0d2f4h\":true}"));
        changes.push_back(ZqJsonValue(std::move(change)));
    }
    return changes;
}

// Writes a chain of files through seal, then times reading it back through open, which must undo
// seal exactly. Returns the seconds of the reading half only.
double run(const char *name,
           const std::function<QByteArray(const QByteArray &)> &seal,
           const std::function<QByteArray(const QByteArray &)> &open)
{
    std::vector<QByteArray> stored;
    stored.reserve(fileCount);
    QString previous = ZqSha256::digestText("info");
    qint64 bytes = 0;
    for (int index = 0; index < fileCount; ++index) {
        stored.push_back(seal(encodeSyncTransaction(changesOf(index), 1700000000 + index, previous)));
        // The link is taken over the bytes after sealing, so a reader can check it without opening
        // the previous file.
        previous = ZqSha256::digestText(stored.back());
        bytes += stored.back().size();
    }

    // Started only now, so that encoding and sealing stay out of the measured time.
    QElapsedTimer timer;
    timer.start();
    // Must be the same seed the writing loop began with, or the first file would count as broken.
    QString expected = ZqSha256::digestText("info");
    qsizetype lines = 0;
    int broken = 0;
    for (const QByteArray &file : stored) {
        const SyncTransactionDescription description = decodeSyncTransaction(open(file));
        if (description.header.p != expected)
            ++broken;
        // Taken from the file itself and not from its header, so one altered file breaks only the
        // link of the file after it, and the count goes on correctly from there.
        expected = ZqSha256::digestText(file);
        lines += static_cast<qsizetype>(description.lines.size());
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%-7s %d files, %lld changes, %.1f MiB: %.3f s, %.0f files/s%s\n",
                name,
                fileCount,
                static_cast<long long>(lines),
                static_cast<double>(bytes) / (1024.0 * 1024.0),
                seconds,
                fileCount / seconds,
                broken ? " (broken chain!)" : "");
    return seconds;
}

} // namespace

int main()
{
    const ZqSymmetricKey key = *ZqSymmetricKey::fromBytes(zqRandomBytes(ZqSymmetricKey::length));
    // Returns the same bytes; QByteArray shares its data on copying, so the plain run pays next to
    // nothing for these calls.
    auto identity = [](const QByteArray &bytes) { return bytes; };
    run("plain", identity, identity);
    run(
        "sealed",
        [&key](const QByteArray &plain) { return ZqSealedBox::seal(plain, key); },
        [&key](const QByteArray &sealed) { return ZqSealedBox::open(sealed, key); });
    return 0;
}
