// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqStrippedCopy.h"

#include "LibraryCopyFixtures.h"
#include "create/ZqLibraryCreateError.h"
#include "model/DocumentSchema.h"
#include "model/ModelTestSupport.h"
#include "model/TagSchema.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace
{

// A library whose database holds two documents with a file and an original each, one whose file is
// missing, a deleted and an archived record; the files lie in a source folder.
struct StrippedCopyTest : ::testing::Test, ModelStack {
    // Has to stay above the destination, whose initial value is a path in this object's temporary
    // folder.
    SourceLibraryWriter source;
    // The client under which the source files are stored. The client of the copy is read from the
    // copy itself.
    QString client = zqNewUID();
    QUrl destination = QUrl::fromLocalFile(source.dir.filePath(QStringLiteral("Stripped.dorvane-kestrum")));

    void SetUp() override
    {
        addDocument(QStringLiteral("first"), 0, 1);
        addDocument(QStringLiteral("second"), 2, 3);
        DocumentSchema missing = insert<DocumentSchema>();
        missing.setTitle(QStringLiteral("missing"));
        // The record gets a valid reference with no file behind it, which makes this the one asset
        // the copy has to skip.
        missing.setAsset(source.writeAsset(client, 7, "never stored", std::nullopt, false).assetUrl());
        DocumentSchema deleted = insert<DocumentSchema>();
        deleted.setTitle(QStringLiteral("deleted"));
        deleted.setDeleted_(true);
        TagSchema archived = insert<TagSchema>();
        archived.setTitle(QStringLiteral("archived tag"));
        archived.setArchived(true);
        // Stops a test whose records couldn't be saved, before it fails with misleading counts.
        ASSERT_TRUE(main->save());
    }

    // The contents include the title, so the files of the two documents differ from each other and
    // so do their checksums.
    void addDocument(const QString &title, qint64 assetIndex, qint64 originalIndex)
    {
        DocumentSchema document = insert<DocumentSchema>();
        document.setTitle(title);
        document.setAsset(source.writeAsset(client, assetIndex, ("pdf of " + title).toUtf8()).assetUrl());
        document.setAssetOriginal(
            source.writeAsset(client, originalIndex, ("original of " + title).toUtf8()).assetUrl());
    }

    // The bytes of a reference from the source folder, checked as the library checks them.
    std::optional<QByteArray> load(const QString &assetUrl)
    {
        const std::optional<AssetInfo> asset = assetInfoFromAssetUrl(assetUrl);
        const std::optional<QByteArray> bytes =
            source.storage->read(zqDistributedRelativePath(QStringLiteral("assets"),
                                                           asset->clientId,
                                                           asset->index,
                                                           QStringLiteral(".dat"))
                                     ->split(u'/'),
                                 true);
        // Bytes that don't match the checksum in the reference count as missing, so the copy
        // treats a damaged file like an absent one.
        return bytes && zqVerifyAssetChecksum(*bytes, asset->checksum) ? bytes : std::nullopt;
    }

    LibraryCopySummary copy(const ZqStrippedCopyOptions &options, const LibraryCopyControl &control = {})
    {
        // The copy reads through a child context of its own. It is made here and outlives the
        // work, because the call below returns the summary only when the work is done.
        std::unique_ptr<ManagedObjectContext> records = main->makePrivateChild();
        return runOffMainThread([&] {
            return zqCreateStrippedCopy(
                *records,
                [this](const QString &url) { return load(url); },
                destination,
                source.url,
                options,
                control);
        });
    }

    // The copy's one client and the lines of its one transaction.
    std::pair<QString, ZqJsonValue::Array> onlyTransaction(const std::optional<QString> &password = {})
    {
        // Opens the copy afresh from disk, with the password if it was sealed, so nothing held in
        // memory during the copy can hide an error.
        LibraryReadBack readBack(destination, password);
        const QStringList clients = readBack.storage->zqStorageClientIdList(false);
        EXPECT_EQ(clients.size(), 1);
        // Transaction numbers start at 0, so the absence of number 1 shows that all records went
        // into a single file.
        EXPECT_FALSE(
            readBack.storage->readRaw(*readBack.storage->transactionFilePath(clients.value(0), 1), true));
        const std::optional<ZqTransactionFile> file =
            readBack.storage->readTransactionFile(clients.value(0), 0);
        EXPECT_TRUE(file);
        // Copes with an empty client list or an unreadable file by returning no lines; the
        // expectations above have then already recorded the failure.
        return {clients.value(0), file ? decodeSyncTransaction(file->data).lines : ZqJsonValue::Array{}};
    }
};

QString titleOf(const ZqJsonValue &line)
{
    return line.value(QStringLiteral("title")).toString();
}

} // namespace

TEST_F(StrippedCopyTest, OneTransactionOfTheLiveRecordsWithConsecutiveFiles)
{
    const LibraryCopySummary summary = copy({});

    // Two documents with a file and an original each make four. The one skipped belongs to the
    // document without a stored file.
    EXPECT_EQ(summary.assetsCopied, 4);
    EXPECT_EQ(summary.assetsSkipped, 1);
    const auto [clientId, lines] = onlyTransaction();
    QStringList titles;
    // A set, because the order of the records isn't what is tested. Four distinct numbers for four
    // copied files also show that no number was used twice.
    std::set<qint64> indexes;
    for (const ZqJsonValue &line : lines) {
        titles.append(titleOf(line));
        EXPECT_FALSE(line.find(QStringLiteral("busy")));
        for (const char *key : {"asset", "assetOriginal"}) {
            if (const ZqJsonValue *value = line.find(QString::fromLatin1(key))) {
                const std::optional<AssetInfo> asset = assetInfoFromAssetUrl(value->toString());
                ASSERT_TRUE(asset);
                // References are rewritten to the client of the copy; one that kept the source's
                // client would point to a file the copy doesn't have.
                EXPECT_EQ(asset->clientId, clientId);
                indexes.insert(asset->index);
            }
        }
        // The document survives the loss of its file, but its reference is dropped so that the
        // copy names no file it lacks.
        if (titleOf(line) == QStringLiteral("missing")) {
            EXPECT_FALSE(line.find(QStringLiteral("asset")));
        }
        if (titleOf(line) == QStringLiteral("archived tag")) {
            // An archived record is live and is copied, with its state stored under this key.
            EXPECT_EQ(line.value(QStringLiteral("hide")), ZqJsonValue(true));
        }
    }
    // The checks inside the loop apply when a title turns up; these make sure that it did.
    EXPECT_TRUE(titles.contains(QStringLiteral("first")));
    EXPECT_TRUE(titles.contains(QStringLiteral("missing")));
    EXPECT_TRUE(titles.contains(QStringLiteral("archived tag")));
    EXPECT_FALSE(titles.contains(QStringLiteral("deleted")));
    EXPECT_EQ(indexes, (std::set<qint64>{0, 1, 2, 3}));

    LibraryReadBack readBack(destination);
    EXPECT_TRUE(readBack.verify().passed());
    // The transaction must carry the checksum of the copy's own info file.
    const QString infoChecksum = *readBack.storage->infoChecksum();
    EXPECT_EQ(decodeSyncTransaction(readBack.storage->readTransactionFile(clientId, 0)->data).header.p,
              infoChecksum);
}

TEST_F(StrippedCopyTest, LeavesOutTheOriginalsWhenAskedAndSealsWithAPassword)
{
    const QString password = QStringLiteral("stripped password");
    // The first option leaves out the originals, the second is the password.
    const LibraryCopySummary summary = copy(ZqStrippedCopyOptions{true, password});

    EXPECT_EQ(summary.assetsCopied, 2);
    const auto [clientId, lines] = onlyTransaction(password);
    std::set<qint64> indexes;
    for (const ZqJsonValue &line : lines) {
        EXPECT_FALSE(line.find(QStringLiteral("assetOriginal")));
        if (const ZqJsonValue *value = line.find(QStringLiteral("asset")))
            indexes.insert(assetInfoFromAssetUrl(value->toString())->index);
    }
    // In the source the two document files have the numbers 0 and 2. Without the originals the
    // copy numbers them again, so 2 becomes 1.
    EXPECT_EQ(indexes, (std::set<qint64>{0, 1}));
    // Opened without a password: the info file must still be readable, as it tells that the
    // library is sealed, while the raw transaction must not decode.
    ZqStorageSystem plain(destination);
    EXPECT_TRUE(plain.loadInfoFile().encryption);
    EXPECT_THROW(decodeSyncTransaction(*plain.readRaw(*plain.transactionFilePath(clientId, 0))),
                 SyncTransactionError);
}

TEST_F(StrippedCopyTest, RefusesAPlaceInsideTheSourceAndACancelLeavesNothing)
{
    // A copy placed here would grow inside the very folder it is made from.
    destination = QUrl::fromLocalFile(source.path() + QStringLiteral("/assets/copy"));
    EXPECT_THROW(copy({}), ZqLibraryCreateError);
    EXPECT_FALSE(QFileInfo::exists(destination.toLocalFile()));

    destination = QUrl::fromLocalFile(source.dir.filePath(QStringLiteral("Cancelled")));
    // Atomic because the copy checks it on its own thread. It is declared before the control,
    // which keeps a pointer to it.
    std::atomic<bool> cancelled = false;
    LibraryCopyControl control;
    control.cancelled = &cancelled;
    // Cancels at the first report, so the copy is already under way and has something to clean up.
    control.progress = [&](qint64, qint64) { cancelled = true; };
    EXPECT_THROW(copy({}, control), ZqLibraryCopyError);
    // The listing covers the whole temporary folder, so a half-finished copy under another name
    // would be found too.
    EXPECT_EQ(QDir(source.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Source.dorvane-kestrum")});
}
