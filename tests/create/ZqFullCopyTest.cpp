// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqFullCopy.h"

#include "LibraryCopyFixtures.h"
#include "create/ZqLibraryCreateError.h"
#include "library/ZqStorageError.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Runs full copies of library folders from end to end: a source is written file by file, copied on
// a worker thread, then read back as raw files and through a fresh store. The change builders
// supply the transaction contents, and TwoClientLibrary arranges the gaps, the lost asset and the
// altered asset whose effects the first test counts. Further tests cover refused destinations,
// damaged transactions, repair mode and cancelling. Where a copy is not completed, they also check
// that no new entry is left beside the source.
ZqJsonValue::Object change(const QString &uid, qint64 version, ZqJsonValue::Object fields)
{
    fields[QStringLiteral("_id")] = uid;
    fields[QStringLiteral("_v")] = ZqJsonValue(static_cast<long long>(version));
    fields[QStringLiteral("_type")] = ZqJsonValue("doc");
    return fields;
}

ZqJsonValue::Object titled(const QString &uid, qint64 version, const QString &title)
{
    return change(uid, version, {{QStringLiteral("title"), title}});
}

// The copy runs where it runs in the application: on a worker (a password's key derivation refuses the
// main thread).
LibraryCopySummary copyOffMainThread(ZqStorage &source,
                                     const QUrl &destination,
                                     const ZqFullCopyOptions &options,
                                     const LibraryCopyControl &control = {})
{
    return runOffMainThread([&] { return zqCreateFullCopy(source, destination, options, control); });
}

// Lists everything below the folder, hidden entries included, as relative paths. Directory
// iteration promises no order, so without the sort two listings of the same tree could differ.
// Names are compared, not contents.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder,
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

// Two clients, A with the transactions 0-4 and 8-9 and B starting at 3; A's assets 2 and 10, a missing
// asset 5 that a later change still names, and B's asset 0 whose reference no longer matches its bytes.
struct TwoClientLibrary {
    SourceLibraryWriter source{true};
    QString clientA = zqNewUID();
    QString clientB = zqNewUID();
    AssetInfo a2, a5, a10, b0;
    QByteArray b0Bytes = QByteArray("bytes of B's scan, changed since");

    TwoClientLibrary()
    {
        a2 = source.writeAsset(clientA, 2, "pdf two");
        a10 = source.writeAsset(clientA, 10, "pdf ten");
        // The last argument keeps the bytes from being stored: the reference is complete, but no
        // file lies behind it. This is the one skipped asset of the summary.
        a5 = source.writeAsset(clientA, 5, "gone", std::nullopt, false);
        // The reference carries the size and checksum of the shorter text, while the file holds
        // the changed bytes. The copy has to take the file as it is and correct the reference.
        b0 = source.writeAsset(clientB, 0, b0Bytes, QByteArray("bytes of B's scan"));
        // busy, net and assetExtraction are set here so that the later check for dropped fields
        // has something to find.
        source.writeTransaction(clientA,
                                0,
                                {change(QStringLiteral("d1"),
                                        1,
                                        {{QStringLiteral("title"), QStringLiteral("Invoice")},
                                         {QStringLiteral("asset"), a10.assetUrl()},
                                         {QStringLiteral("busy"), true},
                                         {QStringLiteral("net"), 5},
                                         {QStringLiteral("assetExtraction"), QStringLiteral("pending")}})});
        source.writeTransaction(
            clientA,
            1,
            {change(QStringLiteral("d2"), 1, {{QStringLiteral("asset"), a2.assetUrl()}})});
        // d2 and d3 name the same asset, yet it is copied once: the three copied assets are a10,
        // a2 and b0.
        source.writeTransaction(
            clientA,
            2,
            {change(QStringLiteral("d3"), 1, {{QStringLiteral("asset"), a2.assetUrl()}})});
        // The index serves as the version too, so the versions of d1 rise from 1 through 3 and 4
        // to 9.
        for (qint64 index : {3, 4, 9})
            source.writeTransaction(clientA,
                                    index,
                                    {titled(QStringLiteral("d1"), index, QStringLiteral("t"))});
        // The file this change names is gone: the document must end without a file, not keep a2.
        source.writeTransaction(
            clientA,
            8,
            {change(QStringLiteral("d3"), 2, {{QStringLiteral("asset"), a5.assetUrl()}})});
        // B has no files 0 to 2. Numbers before a client's first file are not counted as skipped,
        // unlike the hole inside A's sequence.
        source.writeTransaction(
            clientB,
            3,
            {change(QStringLiteral("d4"), 1, {{QStringLiteral("asset"), b0.assetUrl()}})});
        source.writeTransaction(clientB, 4, {titled(QStringLiteral("d4"), 2, QStringLiteral("Receipt"))});
    }
};

} // namespace

TEST(ZqFullCopyTest, RenumbersRechainsAndRewritesAnEncryptedLibraryWithGapsAndMissingFiles)
{
    TwoClientLibrary library;
    const QUrl destination =
        QUrl::fromLocalFile(library.source.dir.filePath(QStringLiteral("Copy.dorvane-kestrum")));
    const QString password = QStringLiteral("copy password");

    // Repair mode is off here: gaps in the numbering and an asset without a file do not stop an
    // ordinary copy.
    const LibraryCopySummary summary =
        copyOffMainThread(*library.source.storage, destination, ZqFullCopyOptions{false, password});

    // Seven files of A (0 to 4, 8 and 9) and two of B (3 and 4).
    EXPECT_EQ(summary.transactionsCopied, 9);
    EXPECT_EQ(summary.transactionsSkipped, 3); // A's 5-7; B's 0-2 before its first file are no gap
    EXPECT_EQ(summary.assetsCopied, 3);
    EXPECT_EQ(summary.assetsSkipped, 1);
    EXPECT_EQ(summary.checksumCorrections, 1);
    // Three transactions and one asset. The corrected checksum is left out of this sum, because
    // that asset was copied.
    EXPECT_EQ(summary.skipped(), 4);
    // Nothing beside the copy: the folder it was written in went to its place.
    EXPECT_EQ(
        QDir(library.source.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("Copy.dorvane-kestrum"), QStringLiteral("Source.dorvane-kestrum")}));

    // This storage is never given a key, so its readRaw yields the bytes as they are stored.
    // Decoded contents are read through readBack.storage, which is unlocked with the password.
    ZqStorageSystem copy(destination);
    const SyncInfoFile info = copy.loadInfoFile();
    // A full copy stays the same workspace with the same creating client; only the encryption
    // block is replaced, since the copy has a password of its own.
    EXPECT_EQ(info.workspaceId, library.source.info.workspaceId);
    EXPECT_EQ(info.createClientId, library.source.info.createClientId);
    ASSERT_TRUE(info.encryption);
    EXPECT_NE(info.encryption, library.source.info.encryption);

    LibraryReadBack readBack(destination, password);
    const ZqSymmetricKey key = *readBack.storage->encryptionKey();
    // Renumbered without gaps, and chained afresh from the new info file over the stored bytes.
    const std::map<QString, qint64> expectedCounts = {{library.clientA, 7}, {library.clientB, 2}};
    for (const auto &[client, count] : expectedCounts) {
        SCOPED_TRACE(client.toStdString());
        // Holds the checksum the next file must name as its predecessor. It starts with the info
        // file's checksum, and after each comparison moves on to the checksum of the file just
        // read, so one wrong link fails at the exact index.
        QString previous = *copy.infoChecksum();
        for (qint64 index = 0; index < count; ++index) {
            const std::optional<ZqTransactionFile> file =
                readBack.storage->readTransactionFile(client, index);
            ASSERT_TRUE(file);
            const SyncTransactionDescription transaction = decodeSyncTransaction(file->data);
            EXPECT_EQ(transaction.header.p, previous);
            // The device id belongs in a client's first transaction and in no later one.
            EXPECT_EQ(transaction.header.did.has_value(), index == 0);
            previous = file->checksum;
            for (const ZqJsonValue &line : transaction.lines)
                for (const char *dropped : {"busy", "net", "assetExtraction"})
                    EXPECT_FALSE(line.find(QString::fromLatin1(dropped))) << dropped;
        }
        // The number after the last expected file must be free, which makes the count exact: A has
        // 0 to 6, so 7 is probed, and B has 0 and 1, so 2 is probed.
        EXPECT_FALSE(copy.readRaw(*copy.transactionFilePath(client, count), true));
    }
    // The device id written into the source survives the copy, although the chain value beside it
    // is replaced.
    EXPECT_EQ(
        decodeSyncTransaction(readBack.storage->readTransactionFile(library.clientA, 0)->data).header.did,
        QStringLiteral("device-") + library.clientA.left(4));
    // Every stored file is sealed with the new key.
    EXPECT_THROW(decodeSyncTransaction(*copy.readRaw(*copy.transactionFilePath(library.clientA, 0))),
                 SyncTransactionError);

    // Assets in reference-key order: A.10 before A.2.
    const auto assetOf = [&](const QString &uid) {
        return assetInfoFromAssetUrl(readBack.value(uid, QStringLiteral("asset")).toText());
    };
    ASSERT_TRUE(assetOf(QStringLiteral("d1")));
    // The keys sort as text, where the character 1 comes before 2, so the old number 10 becomes 0
    // and the old number 2 becomes 1.
    EXPECT_EQ(assetOf(QStringLiteral("d1"))->index, 0);
    EXPECT_EQ(assetOf(QStringLiteral("d1"))->checksum, library.a10.checksum);
    EXPECT_EQ(assetOf(QStringLiteral("d2"))->index, 1);
    EXPECT_EQ(assetOf(QStringLiteral("d4"))->clientId, library.clientB);
    // The reference now describes the bytes in the file, not the ones the source reference
    // claimed.
    EXPECT_EQ(assetOf(QStringLiteral("d4"))->checksum, AssetContent::fromData(library.b0Bytes).checksum);
    EXPECT_EQ(assetOf(QStringLiteral("d4"))->size, library.b0Bytes.size());
    EXPECT_EQ(readBack.value(QStringLiteral("d4"), QStringLiteral("title")).toText(),
              QStringLiteral("Receipt"));
    // Proves that the record exists. value() also answers null for an unknown record, so without
    // this line the null asset below could simply mean that d3 was lost.
    EXPECT_EQ(readBack.value(QStringLiteral("d3"), QStringLiteral("uid")).toText(), QStringLiteral("d3"));
    EXPECT_TRUE(readBack.value(QStringLiteral("d3"), QStringLiteral("asset")).isNull());
    // Reads the sealed file past the storage and opens it with the key derived from the password,
    // so both the new place and the new key are checked. The asset once numbered 10 is now file 0
    // in folder 1.
    EXPECT_EQ(
        ZqSealedBox::open(
            *copy.readRaw(
                {QStringLiteral("assets"), library.clientA, QStringLiteral("1"), QStringLiteral("0.dat")}),
            key),
        QByteArray("pdf ten"));

    const LibraryVerificationResult verified = readBack.verify();
    EXPECT_TRUE(verified.passed());
    // The integrity check arrives at the same total as the summary, 7 + 2.
    EXPECT_EQ(verified.transactionsChecked, 9);
}

TEST(ZqFullCopyTest, WithoutAPasswordTheCopyIsPlainAndAMissingFileIsWrittenAsNull)
{
    // The source is encrypted here as well, so this copy has to unseal what it reads and store it
    // plain.
    TwoClientLibrary library;
    const QUrl destination = QUrl::fromLocalFile(library.source.dir.filePath(QStringLiteral("Plain")));

    copyOffMainThread(*library.source.storage, destination, ZqFullCopyOptions{});

    ZqStorageSystem copy(destination);
    EXPECT_FALSE(copy.loadInfoFile().encryption);
    // Number 8 of the source is number 5 in the copy: 0 to 4 keep their numbers, and the gap 5 to
    // 7 closes.
    const std::optional<ZqTransactionFile> file = copy.readTransactionFile(library.clientA, 5);
    ASSERT_TRUE(file);
    const ZqJsonValue::Array lines = decodeSyncTransaction(file->data).lines;
    ASSERT_EQ(lines.size(), 1u);
    // The key must be present and hold null. If it were left out, a reader would see no change to
    // the asset and d3 would keep a2 from its earlier transaction.
    ASSERT_TRUE(lines[0].find(QStringLiteral("asset")));
    EXPECT_TRUE(lines[0].find(QStringLiteral("asset"))->isNull());
    EXPECT_TRUE(LibraryReadBack(destination).verify().passed());
}

TEST(ZqFullCopyTest, FilesBeyondAThousandMissingNumbersAreCopied)
{
    SourceLibraryWriter source;
    const QString client = zqNewUID();
    source.writeTransaction(client, 0, {titled(QStringLiteral("d1"), 1, QStringLiteral("early"))});
    // Numbers 1 to 1499 do not exist, which gives the 1499 skipped below. A search that gave up
    // after a long run of absent numbers would lose this change, and the title would stay at the
    // early value.
    source.writeTransaction(client, 1500, {titled(QStringLiteral("d1"), 2, QStringLiteral("late"))});
    const QUrl destination = QUrl::fromLocalFile(source.dir.filePath(QStringLiteral("Copy")));

    const LibraryCopySummary summary = copyOffMainThread(*source.storage, destination, {});

    EXPECT_EQ(summary.transactionsCopied, 2);
    EXPECT_EQ(summary.transactionsSkipped, 1499);
    EXPECT_EQ(LibraryReadBack(destination).value(QStringLiteral("d1"), QStringLiteral("title")).toText(),
              QStringLiteral("late"));
}

TEST(ZqFullCopyTest, RefusesTheSourceItsFoldersAndTakenPlacesAndChangesNothing)
{
    SourceLibraryWriter source;
    source.writeTransaction(zqNewUID(), 0, {titled(QStringLiteral("d1"), 1, QStringLiteral("kept"))});
    const QString taken = source.dir.filePath(QStringLiteral("Taken"));
    // The subfolder gives the taken place some content, so replacing or emptying it would show in
    // the listing of the root.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    // Both trees are listed once before the loop and compared after each case, so a working folder
    // left behind by one refusal is caught before the next begins.
    const QStringList sourceBefore = entriesOf(source.path());
    const QStringList rootBefore = entriesOf(source.dir.path());

    struct RefusedCase {
        const char *name;
        QString path;
        bool openLibrary; // refused as the library or its folder, else as a taken place
    };

    // The first three places touch the source: the folder itself, a place within it, and the
    // folder that holds it. The fourth has nothing to do with the library and is refused only
    // because it exists.
    const RefusedCase cases[] = {
        {"TheSourceItself", source.path(), true},
        {"InsideTheSource", source.path() + QStringLiteral("/transactions/copy"), true},
        {"TheSourcesParent", source.dir.path(), true},
        {"AnExistingFolder", taken, false},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            copyOffMainThread(*source.storage, QUrl::fromLocalFile(c.path), {});
            ADD_FAILURE() << "the copy was made";
        } catch (const ZqLibraryCreateError &error) {
            EXPECT_TRUE(c.openLibrary);
            // The source and its parent exist as well, yet they are reported as the open library
            // and not as a taken place. The check against the source therefore has to come before
            // the check for an existing folder.
            EXPECT_EQ(error.errorCase(), ZqLibraryCreateError::Case::openLibrary);
        } catch (const ZqStorageError &error) {
            EXPECT_FALSE(c.openLibrary);
            EXPECT_EQ(error.caseName(), QStringLiteral("fileExists"));
        }
        EXPECT_EQ(entriesOf(source.path()), sourceBefore);
        EXPECT_EQ(entriesOf(source.dir.path()), rootBefore);
    }
}

TEST(ZqFullCopyTest, ADamagedTransactionStopsTheCopyOrInRepairModeIsSkipped)
{
    SourceLibraryWriter source;
    const QString client = zqNewUID();
    for (qint64 index : {0, 1, 2})
        source.writeTransaction(client,
                                index,
                                {titled(QStringLiteral("d1"), index + 1, QStringLiteral("t"))});
    // Replaces a well-formed file. The number 1 is still there and its first line is still JSON,
    // but the line after it is not, so this is damage and not a gap.
    source.storage->zqWrite(*source.storage->transactionFilePath(client, 1), "{\"v\":1}\nnot what it says");
    const QUrl destination = QUrl::fromLocalFile(source.dir.filePath(QStringLiteral("Copy")));

    try {
        copyOffMainThread(*source.storage, destination, {});
        ADD_FAILURE() << "the copy was made";
    } catch (const ZqLibraryCopyError &error) {
        EXPECT_EQ(error.errorCase(), ZqLibraryCopyError::Case::damagedTransaction);
        // The message identifies the damaged file by client and number, joined by a dot.
        EXPECT_TRUE(error.description().contains(client + QStringLiteral(".1")));
    }
    // Neither the copy nor a working folder remains. The second run depends on this too, since it
    // uses the same destination and an existing one would be refused.
    EXPECT_EQ(QDir(source.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Source.dorvane-kestrum")});

    const LibraryCopySummary repaired =
        copyOffMainThread(*source.storage, destination, ZqFullCopyOptions{true, {}});
    // Files 0 and 2 are copied, and the damaged file 1 counts as skipped just as an absent number
    // does. The chain is built over the copied files alone, so the check of the result passes.
    EXPECT_EQ(repaired.transactionsCopied, 2);
    EXPECT_EQ(repaired.transactionsSkipped, 1);
    EXPECT_TRUE(LibraryReadBack(destination).verify().passed());
}

TEST(ZqFullCopyTest, ReportsProgressAndACancelLeavesNothing)
{
    SourceLibraryWriter source;
    const QString client = zqNewUID();
    for (qint64 index = 0; index < 6; ++index)
        source.writeTransaction(client,
                                index,
                                {titled(QStringLiteral("d1"), index + 1, QStringLiteral("t"))});
    const QUrl destination = QUrl::fromLocalFile(source.dir.filePath(QStringLiteral("Copy")));
    // Atomic because the copy runs on another thread than the test that owns the flag; the control
    // holds only a pointer, so the flag has to outlive the copy.
    std::atomic<bool> cancelled = false;
    std::vector<std::pair<qint64, qint64>> steps;
    LibraryCopyControl control;
    control.cancelled = &cancelled;
    control.progress = [&](qint64 done, qint64 total) {
        steps.emplace_back(done, total);
        // Six files read twice make twelve steps. Step 8 lies past the halfway mark, so the cancel
        // arrives in the middle of the copy and not before it has begun.
        if (done == 8)
            cancelled = true;
    };

    // The error is thrown on the worker and reaches the test through the future's get().
    EXPECT_THROW(copyOffMainThread(*source.storage, destination, {}, control), ZqLibraryCopyError);

    // Step 8 is the last one reported: once the flag is set, no further file is counted.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps.front(), std::make_pair(qint64(1), qint64(12))); // every file read twice, no assets
    EXPECT_EQ(QDir(source.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Source.dorvane-kestrum")});
}
