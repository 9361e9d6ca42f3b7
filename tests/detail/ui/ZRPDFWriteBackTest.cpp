// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFWriteBack.h"

#include "ImportLibraryOpening.h"
#include "detail/DetailTestPdfs.h"
#include "library/LibraryFixture.h"
#include "library/ZqStorageSystem.h"
#include "model/AssetInfo.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/ZqSyncManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Copies the info file and the transaction files of one library folder into another, as the shared
// folder's sync tool would.
void copyTransactions(const QString &fromLibrary, const QString &toLibrary)
{
    const QString info = u"/info.json"_s;
    // QFile::copy does not overwrite and fails when the target exists, so a file already there
    // counts as copied. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(QFile::exists(toLibrary + info) || QFile::copy(fromLibrary + info, toLibrary + info));
    const QString source = fromLibrary + u"/transactions"_s;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The part below the source folder is kept: for a file at transactions/a/b, mid() leaves
        // "/a/b", which is put under the other library's transactions folder.
        const QString copy = toLibrary + u"/transactions"_s + path.mid(source.size());
        // QFile::copy does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(QFile::exists(copy) || QFile::copy(path, copy));
    }
}

} // namespace

// The library of this machine, with the import queue and the sync manager the application gives it, stores
// a changed PDF; another machine with a store of its own reads the transaction and finds the new file named
// for the change on the document.
TEST(ZRPDFWriteBackTest, TheNewFileReachesAnotherMachineAsATransaction)
{
    // Declared first and so destroyed last: the folder outlives the library and the stores that
    // work in it.
    QTemporaryDir root;
    const QString here = root.filePath(u"here/Library.dorvane-kestrum"_s);
    ASSERT_TRUE(zqWriteImportTestLibrary(here));
    std::shared_ptr<ZRDorvaneLibrary> library = zqReadImportTestLibrary(here, shippedBundle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->libraryState() == LibraryState::ready; }, 20000));
    // Borrowed from the library, so it must not be used once the library is released below. What
    // the second half needs, uid and asset, is held as strings.
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema record = DocumentSchema::zqCreateDocument(moc);
    record.zqSetAssetData(DetailTestPdfs::receipt(1), u"Receipt"_s, u"application/pdf"_s);
    ASSERT_TRUE(moc.save());
    const QString uid = record.uid();

    QObject receiver;
    std::optional<ZRWriteBackResult> result;
    ASSERT_TRUE(zrQueueAssetWriteBack(library,
                                      uid,
                                      DetailTestPdfs::receipt(2),
                                      u"rotated-left"_s,
                                      &receiver,
                                      [&result](ZRWriteBackResult done) { result = done; }));
    // qWaitFor keeps the event loop running, so the callback can be delivered while the test
    // waits. The callback writes through a reference, so result has to live until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    ASSERT_EQ(*result, ZRWriteBackResult::stored);
    EXPECT_FALSE(moc.hasChanges());
    const QString asset = zqGetRecord<DocumentSchema>(&moc, uid)->zqAsset().value_or(QString());
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(asset);
    ASSERT_TRUE(info.has_value());
    // The change was given without an extension; the stored name gains ".pdf".
    EXPECT_EQ(info->name, u"rotated-left.pdf"_s);
    // The transaction files are copied straight from the folder further down, so whatever the sync
    // manager still has to write must be on disk before the library goes.
    if (auto *sync = dynamic_cast<ZqSyncManager *>(library->syncEngine().get()))
        sync->waitUntilWritten();
    library->close();
    library.reset();

    const QString there = root.filePath(u"there/Library.dorvane-kestrum"_s);
    ASSERT_TRUE(QDir().mkpath(there));
    copyTransactions(here, there);
    // The other machine has a database and a context of its own. What it shares with the first is
    // the info file and the transactions, so the new asset can only have come through them.
    const auto store =
        std::make_shared<SqliteStore>(root.filePath(u"there/cache.sqlite"_s),
                                      ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*main);
    const QUrl thereUrl = QUrl::fromLocalFile(there);
    {
        // The inner block ends the manager's life before the context it is attached to is
        // released.
        ZqSyncManager manager(thereUrl, std::make_shared<ZqStorageSystem>(thereUrl), false);
        manager.attach(*main);
        // The remote changes go into a child context first. Its save hands them up to the main
        // context, whose own save then writes them to the store, so the order of the two saves
        // matters.
        std::unique_ptr<ManagedObjectContext> pass = main->makePrivateChild();
        pass->setRemoteChangeMode(true);
        manager.applyRemoteChanges(*pass);
        pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
        const std::optional<DocumentSchema> arrived = zqGetRecord<DocumentSchema>(main.get(), uid);
        ASSERT_TRUE(arrived.has_value());
        // The same asset URL must arrive. The PDF itself was not copied along, so this checks the
        // document's reference and not the file's bytes.
        EXPECT_EQ(arrived->zqAsset().value_or(QString()), asset);
        manager.waitUntilWritten();
    }
    main.reset();
}
