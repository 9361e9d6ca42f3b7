// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/LibraryVerifier.h"

#include "SyncLibraryFixture.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqUid.h"
#include "model/AssetInfo.h"
#include "support/ZqLogRecorder.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// Builds small libraries on disk by hand, often damages them in one chosen way, and checks what
// the integrity check counts and logs. A test calls makeLibrary() first, which settles whether
// files are sealed, then writes transactions chained by checksum that may reference asset files.
// After that it runs walk() for the counters, verify() for the log lines, or both, each a new run
// of the check. Tests that loop over cases empty the folder at the end of each pass, since one
// fixture serves the whole loop.
const QString passedLine =
    QStringLiteral("Verify: \u2705 Library integrity check passed - all assets accounted for");

// A library folder whose transaction and asset files the tests write by hand, sealed or plain.
struct LibraryVerifierTest : SyncLibraryFixture {
    // Set by makeLibrary() and read by stored(), so makeLibrary() has to come before the first
    // file is written.
    bool sealed = false;

    // Gives the storage the key only for a sealed library and does not take one away for a plain
    // library; loops over both kinds run the plain cases first.
    void makeLibrary(bool encrypted = false)
    {
        sealed = encrypted;
        writeInfo(encrypted);
        if (encrypted)
            storage->setEncryptionKey(testKey());
    }

    // Turns plain bytes into what lies on disk. Transaction checksums are taken over this result,
    // asset checksums over the plain content.
    QByteArray stored(const QByteArray &plain) const
    {
        return sealed ? ZqSealedBox::seal(plain, testKey()) : plain;
    }

    // The path function's result is dereferenced unchecked, so pass only client ids and indexes it
    // accepts.
    QStringList assetPath(const QString &clientId, qint64 index) const
    {
        return zqDistributedRelativePath(QStringLiteral("assets"), clientId, index, storage->fileExtension())
            ->split(u'/');
    }

    // Absolute path for tests that damage a file through QFile, past the storage.
    QString filePath(const QStringList &path) const
    {
        return libraryUrl.toLocalFile() + u'/' + path.join(u'/');
    }

    // Writes transaction `index` of the client, chained to `previous` (the stored bytes' checksum of the
    // file before, or the info file's); answers the stored bytes' checksum.
    QString writeTransaction(const QString &clientId,
                             qint64 index,
                             const std::optional<QString> &previous,
                             const ZqJsonValue::Array &lines = {})
    {
        ZqJsonValue::Array changes = lines;
        // Without lines of its own a transaction gets one made-up record, so index 3 holds the
        // title "Receipt 3".
        if (changes.empty()) {
            ZqJsonValue::Object change;
            change.emplace(QStringLiteral("_id"), ZqJsonValue(zqNewUID()));
            change.emplace(QStringLiteral("title"), ZqJsonValue(QStringLiteral("Receipt %1").arg(index)));
            changes.push_back(ZqJsonValue(change));
        }
        // Kept in one variable so that the file and the returned checksum come from the same
        // bytes. In a sealed library these are the sealed bytes, and the next file's `previous`
        // must match them.
        const QByteArray bytes = stored(encodeSyncTransaction(changes, 1000 + index, previous));
        storage->zqWrite(*storage->transactionFilePath(clientId, index), bytes);
        return ZqStorage::checksum(bytes);
    }

    // Writes transactions first .. last of the client as one intact chain.
    void writeChain(const QString &clientId, qint64 first, qint64 last)
    {
        // The first file is chained to the info file, whatever `first` is. For 0 .. 2, file 0
        // carries the info file's checksum, file 1 that of file 0 and file 2 that of file 1.
        std::optional<QString> previous = infoChecksum;
        for (qint64 index = first; index <= last; ++index)
            previous = writeTransaction(clientId, index, previous);
    }

    // Writes the asset file and answers a change line referencing it.
    ZqJsonValue writeAsset(const QString &clientId,
                           qint64 index,
                           const QByteArray &content,
                           bool write = true)
    {
        // With `write` false only the reference is made, which is how a missing asset comes about.
        if (write)
            storage->zqWrite(assetPath(clientId, index), stored(content));
        // Taken over the plain content even in a sealed library, so the check has to open the box
        // before it can compare.
        return referenceLine(clientId, index, ZqStorage::checksum(content));
    }

    // Each call makes a record with a new id, so two calls for one client and index give two
    // records that reference the same asset, possibly with different checksums.
    static ZqJsonValue referenceLine(const QString &clientId, qint64 index, const QString &checksum)
    {
        ZqJsonValue::Object change;
        change.emplace(QStringLiteral("_id"), ZqJsonValue(zqNewUID()));
        change.emplace(QStringLiteral("_type"), ZqJsonValue(QStringLiteral("doc")));
        change.emplace(QStringLiteral("asset"),
                       ZqJsonValue(zqAssetUrl(clientId,
                                              index,
                                              QStringLiteral("a.pdf"),
                                              QStringLiteral("application/pdf"),
                                              3,
                                              checksum)));
        return ZqJsonValue(change);
    }

    // The check's lines, those of other subsystems left out.
    QStringList verify()
    {
        // A new recorder for each call, so the answer holds the lines of this run alone.
        ZqLogRecorder recorder;
        zqVerifyLibraryIntegrity(storage.get());
        QStringList lines;
        for (const QString &message : recorder.messages()) {
            // The two leading spaces let in the entries below a heading, such as "  Missing: " and
            // "  ... and 1 more".
            if (message.startsWith(QStringLiteral("Verify:")) || message.startsWith(QStringLiteral("  ")))
                lines.append(message);
        }
        return lines;
    }

    // Answers the counters. The walk itself logs a warning for a broken link or an unreadable
    // transaction, so a recorder that is to see these must exist before the call.
    LibraryVerificationResult walk() { return zqCheckLibraryIntegrity(*storage); }
};

TEST_F(LibraryVerifierTest, EmptyLibraryPasses)
{
    makeLibrary();
    // Compares the whole list, so an extra line, a lost one or a changed order fails too.
    EXPECT_EQ(verify(),
              (QStringList{QStringLiteral("Verify: Starting library integrity check..."),
                           QStringLiteral("Verify: Checked 0 transactions"),
                           QStringLiteral("Verify: Found 0 asset reference(s) in transactions"),
                           QStringLiteral("Verify: Found 0 asset file(s) in storage"),
                           passedLine,
                           QStringLiteral("Verify: Library integrity check completed")}));
}

TEST_F(LibraryVerifierTest, NoStorageSaysSo)
{
    ZqLogRecorder recorder;
    // A null storage must be reported, not dereferenced.
    zqVerifyLibraryIntegrity(nullptr);
    EXPECT_EQ(recorder.messages(ZqLogLevel_userWarn, QStringLiteral("Verify:")),
              QStringList{QStringLiteral("Verify: Storage is not available")});
    // Nothing with the prefix may appear at the user level, so a check that had no library to look
    // at does not read like one that ran.
    EXPECT_TRUE(recorder.messages(ZqLogLevel_user, QStringLiteral("Verify:")).isEmpty());
}

TEST_F(LibraryVerifierTest, IntactLibraryPassesPlainAndSealed)
{
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "sealed" : "plain");
        makeLibrary(encrypted);
        const QString client = zqNewUID();
        const QString other = zqNewUID();
        const QString first = writeTransaction(client, 0, infoChecksum);
        // The second transaction also references an asset of the other client, since assets are
        // matched across the whole library and not within one client's files.
        writeTransaction(
            client,
            1,
            first,
            {writeAsset(client, 0, "one"), writeAsset(client, 1, "two"), writeAsset(other, 0, "x")});
        writeChain(other, 0, 2);
        const QStringList lines = verify();
        // Two transactions of the first client and three of the other.
        EXPECT_TRUE(lines.contains(QStringLiteral("Verify: Checked 5 transactions")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Verify: Found 3 asset reference(s) in transactions")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Verify: Found 3 asset file(s) in storage")));
        EXPECT_TRUE(lines.contains(passedLine)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("\u26A0")).size(), 0);
        // The next pass needs an empty folder: files left here would be counted again, and those
        // of a plain library would lie in a sealed one.
        ASSERT_TRUE(QDir(libraryUrl.toLocalFile()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
    }
}

TEST_F(LibraryVerifierTest, GapOf999IsWalkedAcrossAndOf1000IsNot)
{
    struct Case {
        qint64 lastIndex;
        qint64 checked;
    };

    // Files 0 .. 4 exist. Before 1004 the 999 indexes 5 .. 1003 are absent and the walk still
    // finds the file, giving 5 + 1 = 6; before 1005 it is 1000 indexes, 5 .. 1004, and the walk
    // ends at 5.
    for (const Case &c : {Case{1004, 6}, Case{1005, 5}}) {
        SCOPED_TRACE(c.lastIndex);
        makeLibrary();
        const QString client = zqNewUID();
        writeChain(client, 0, 4);
        // Written without a previous checksum, so that reaching it adds no hash mismatch to the
        // result.
        writeTransaction(client, c.lastIndex, std::nullopt);
        const LibraryVerificationResult result = walk();
        EXPECT_EQ(result.transactionsChecked, c.checked);
        // A file beyond the gap is simply not reached; the walk reports no error for it.
        EXPECT_EQ(result.transactionErrors, 0);
        EXPECT_EQ(result.hashMismatches, 0);
        ASSERT_TRUE(QDir(libraryUrl.toLocalFile()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
    }
}

TEST_F(LibraryVerifierTest, HashMismatchIsCountedAndTheChainGoesOnFromThatFile)
{
    makeLibrary();
    const QString client = zqNewUID();
    const QString zero = writeTransaction(client, 0, infoChecksum);
    const QString one = writeTransaction(client, 1, QStringLiteral("not-the-hash-of-file-0"));
    writeTransaction(client, 2, one); // chained to the mismatching file: no second mismatch
    Q_UNUSED(zero);
    ZqLogRecorder recorder;
    const LibraryVerificationResult result = walk();
    EXPECT_EQ(result.transactionsChecked, 3);
    EXPECT_EQ(result.hashMismatches, 1);
    // Read before verify() below runs: this recorder is still registered then and would hold the
    // warning twice.
    EXPECT_EQ(recorder.messages(ZqLogLevel_userWarn, QStringLiteral("Verify: Hash mismatch at ")),
              QStringList{QStringLiteral("Verify: Hash mismatch at ") + client + QStringLiteral(".1")});
    // Unlike a check that looks at assets only, a broken chain never passes.
    EXPECT_FALSE(result.passed());
    const QStringList lines = verify();
    EXPECT_TRUE(lines.contains(QStringLiteral("Verify: \u26A0\uFE0F 1 hash chain mismatch(es) detected")));
    EXPECT_FALSE(lines.contains(passedLine));
}

TEST_F(LibraryVerifierTest, FirstFileIsNotComparedWithoutInfoFile)
{
    makeLibrary();
    const QString client = zqNewUID();
    // Its previous checksum is wrong as well, but with the info file gone there is nothing to
    // compare it with.
    const QString zero = writeTransaction(client, 0, QStringLiteral("whatever"));
    // File 0 is there to compare with, so this wrong checksum counts.
    writeTransaction(client, 1, QStringLiteral("wrong"));
    ASSERT_TRUE(QFile::remove(libraryUrl.toLocalFile() + QStringLiteral("/info.json")));
    const LibraryVerificationResult result = walk();
    EXPECT_EQ(result.hashMismatches, 1); // file 1 only
    Q_UNUSED(zero);
}

// Damaged files of every kind are counted, the walk goes on past each, and the check does not pass.
TEST_F(LibraryVerifierTest, DamagedTransactionsAreCountedAndTheWalkGoesOn)
{
    struct Case {
        const char *name;
        bool encrypted;
        // Gets the stored bytes of an intact transaction and answers what to put in their place.
        std::function<QByteArray(const QByteArray &)> damage;
    };

    const std::vector<Case> cases{
        {"content checksum c",
         false,
         [](const QByteArray &original) {
             QByteArray bytes = original;
             // Picks 'y' where the byte already is 'x', so the content changes whatever stood
             // there.
             bytes[bytes.size() - 3] = bytes.at(bytes.size() - 3) == 'x' ? 'y' : 'x'; // same length
             return bytes;
         }},
        {"length s", false, [](const QByteArray &bytes) -> QByteArray { return bytes + QByteArray(1, ' '); }},
        {"header", false, [](const QByteArray &bytes) { return bytes.mid(5); }},
        {"sealed box",
         true,
         [](const QByteArray &original) {
             QByteArray bytes = original;
             // An exclusive or with a value other than zero changes the byte whatever it was. The
             // file must be longer than 20 bytes.
             bytes[20] = static_cast<char>(bytes.at(20) ^ 0x55);
             return bytes;
         }},
        {"short sealed box", true, [](const QByteArray &) { return QByteArray(10, 'z'); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeLibrary(c.encrypted);
        const QString client = zqNewUID();
        // Damage goes to file 1 of 0 .. 3, so there is an intact file before it and two after it
        // to show that the walk goes on.
        writeChain(client, 0, 3);
        const QString path = filePath(*storage->transactionFilePath(client, 1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(file.readAll());
        file.close();
        // Emptied first, as some cases write fewer bytes than the file had and the old end would
        // remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        ZqLogRecorder recorder;
        const LibraryVerificationResult result = walk();
        // A file that cannot be decoded still counts as checked. File 3 is chained to file 2,
        // which did decode, so it adds no mismatch.
        EXPECT_EQ(result.transactionsChecked, 4);
        EXPECT_EQ(result.transactionErrors, 1);
        // File 2 is compared with file 0, the last that decoded, and so mismatches.
        EXPECT_EQ(result.hashMismatches, 1);
        // Counted before verify() walks the library again and logs the same warning to this
        // recorder.
        EXPECT_EQ(recorder
                      .messages(ZqLogLevel_userWarn,
                                QStringLiteral("Verify: Failed to parse transaction ") + client
                                    + QStringLiteral(".1: "))
                      .size(),
                  1);
        const QStringList lines = verify();
        EXPECT_TRUE(
            lines.contains(QStringLiteral("Verify: \u26A0\uFE0F 1 transaction(s) could not be parsed")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Verify: Library integrity check completed")));
        EXPECT_FALSE(lines.contains(passedLine));
        ASSERT_TRUE(QDir(libraryUrl.toLocalFile()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
    }
}

TEST_F(LibraryVerifierTest, AssetChecksumMismatchAndDamagedSealedAssetAreCounted)
{
    makeLibrary(true);
    const QString client = zqNewUID();
    // Building the list also writes the three asset files, so the references are right until the
    // files are replaced below.
    ZqJsonValue::Array lines{writeAsset(client, 0, "good"),
                             writeAsset(client, 1, "bad"),
                             writeAsset(client, 2, "sealed")};
    writeTransaction(client, 0, infoChecksum, lines);
    // Asset 1 is another file now; asset 2's box no longer opens.
    storage->zqWrite(assetPath(client, 1), stored("other"));
    // Not a box made with the key, so it counts as a read error and not as a checksum mismatch:
    // there is no content to compare.
    storage->zqWrite(assetPath(client, 2), QByteArray(40, 'q'));
    const LibraryVerificationResult result = walk();
    EXPECT_EQ(result.assetChecksumMismatches, 1);
    EXPECT_EQ(result.assetReadErrors, 1);
    // Both damaged files still exist and are referenced, so neither is missing or orphaned.
    EXPECT_TRUE(result.missingAssets.isEmpty());
    EXPECT_TRUE(result.orphanedAssets.isEmpty());
    const QStringList report = verify();
    EXPECT_TRUE(
        report.contains(QStringLiteral("Verify: \u26A0\uFE0F 1 asset checksum mismatch(es) detected")));
    EXPECT_TRUE(report.contains(QStringLiteral("Verify: \u26A0\uFE0F 1 asset file(s) could not be read")));
    // Both checksums in the line are those of the plain contents, though the files are sealed.
    EXPECT_EQ(report
                  .filter(QStringLiteral("Verify: Asset checksum mismatch at ") + client
                          + QStringLiteral(".1 - expected ") + ZqStorage::checksum("bad")
                          + QStringLiteral(", got ") + ZqStorage::checksum("other"))
                  .size(),
              1);
    EXPECT_FALSE(report.contains(passedLine));
}

TEST_F(LibraryVerifierTest, LastReferenceWins)
{
    makeLibrary();
    const QString client = zqNewUID();
    const QString zero =
        writeTransaction(client, 0, infoChecksum, {referenceLine(client, 0, QStringLiteral("old"))});
    // Only "now" was ever written as a file. If the reference in file 0 counted, its checksum
    // "old" would give a mismatch and the check would not pass.
    writeTransaction(client, 1, zero, {writeAsset(client, 0, "now")});
    const LibraryVerificationResult result = walk();
    EXPECT_EQ(result.assetsReferenced.value(client + QStringLiteral(".0")), ZqStorage::checksum("now"));
    EXPECT_TRUE(result.passed());
}

TEST_F(LibraryVerifierTest, MissingAndOrphanedListsStopAtTwenty)
{
    struct Case {
        int count;
        bool andMore;
    };

    // With 20 entries each list is shown whole; with 21 it shows 20 and then "... and 1 more".
    for (const Case &c : {Case{20, false}, Case{21, true}}) {
        SCOPED_TRACE(c.count);
        makeLibrary();
        const QString client = zqNewUID();
        ZqJsonValue::Array lines;
        for (int i = 0; i < c.count; ++i) {
            lines.push_back(writeAsset(client, i, "missing", false)); // referenced, no file
            // Indexes from 100 up keep the orphans apart from the missing assets, which reach 20
            // at most.
            writeAsset(client, 100 + i, "orphan");                    // a file, no reference
        }
        writeTransaction(client, 0, infoChecksum, lines);
        const QStringList report = verify();
        EXPECT_TRUE(report.contains(QStringLiteral("Verify: \u274C %1 missing asset(s):").arg(c.count)));
        EXPECT_TRUE(report.contains(
            QStringLiteral("Verify: \u26A0\uFE0F %1 orphaned asset(s) (not referenced in transactions):")
                .arg(c.count)));
        EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^  Missing: "))).size(), 20);
        EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^  Orphaned: "))).size(), 20);
        // Either none or two, one for each of the two lists.
        EXPECT_EQ(report.filter(QStringLiteral("  ... and 1 more")).size(), c.andMore ? 2 : 0);
        EXPECT_FALSE(report.contains(passedLine));
        // Listed in ascending text order.
        const QStringList missing = report.filter(QRegularExpression(QStringLiteral("^  Missing: ")));
        QStringList sorted = missing;
        // Sorts as text, where "10" comes before "2".
        sorted.sort();
        EXPECT_EQ(missing, sorted);
        ASSERT_TRUE(QDir(libraryUrl.toLocalFile()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
    }
}

} // namespace
