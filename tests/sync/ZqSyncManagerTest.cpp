// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/ZqSyncManager.h"

#include "foundation/ZqThrowException.h"
#include "library/ZqStorageSystem.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncLibraryFixture.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncHistoryCache.h"

#include <QDir>
#include <QFile>

using ZqSyncManagerTest = SyncLibraryFixture;

namespace
{

// Only ZqThrowException is caught, so another exception type escapes and fails the calling test.
// The fixed text for a normal return lets callers assert success through the same comparison. A
// manager built as a bare temporary inside `make` is destroyed before this returns, so it doesn't
// keep the library open.
QString thrownMessage(const std::function<void()> &make)
{
    try {
        make();
    } catch (const ZqThrowException &error) {
        return error.message();
    }
    return QStringLiteral("(nothing thrown)");
}

} // namespace

TEST_F(ZqSyncManagerTest, LibraryWithoutUrlOrInfoFileGetsNoManager)
{
    ZqLogRecorder log;
    // This storage has no info file either, as the next check shows, so the message also proves
    // that the URL is tested first.
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(std::nullopt, storage, false); }),
              QStringLiteral("Library URL is nil"));
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(libraryUrl, storage, false); }),
              QStringLiteral("Library does not contain an info file"));
    // A null storage is reported like one whose info file is absent, rather than being
    // dereferenced.
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(libraryUrl, nullptr, false); }),
              QStringLiteral("Library does not contain an info file"));
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("Library URL is nil")).size(), 1);
    // One entry for the storage without an info file and one for the null storage: each refusal is
    // logged exactly once.
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("Library does not contain an info file")).size(),
              2);
}

TEST_F(ZqSyncManagerTest, NewStatusChainsToTheInfoFileAndConfigNamesTheClientFolders)
{
    openManager();
    EXPECT_TRUE(manager->freshBuild());
    // With no transaction written yet, the info file's checksum stands in as the previous hash,
    // which gives the first transaction something to link to.
    EXPECT_EQ(manager->status().localPreviousHash, std::optional<QString>(infoChecksum));
    const SyncConfig &config = manager->config();
    EXPECT_EQ(config.localChangesFolderUrl.toLocalFile(),
              libraryUrl.toLocalFile() + QStringLiteral("/transactions/") + config.localClientId + u'/');
    EXPECT_EQ(config.localFilesFolderUrl.toLocalFile(),
              libraryUrl.toLocalFile() + QStringLiteral("/assets/") + config.localClientId + u'/');
    EXPECT_EQ(config.statusFileUrl, localStatusFileUrl(config.workspaceId, libraryUrl));
    // A client never seen before reads as position 0 with no hash, so callers need not register it
    // before asking.
    EXPECT_EQ(manager->remoteIndex(QStringLiteral("other")), 0);
    EXPECT_FALSE(manager->remoteHash(QStringLiteral("other")));
    manager->setRemoteClientState(7, QStringLiteral("other"));
    EXPECT_EQ(manager->remoteIndex(QStringLiteral("other")), 7);
}

TEST_F(ZqSyncManagerTest, SecondWriterOfTheSameLibraryIsRefusedUntilTheFirstCloses)
{
    openManager();
    // Recording starts after the first manager has opened, so the checks below see only what the
    // refused one logs.
    ZqLogRecorder log;
    // The user reads what to do; a warning, as the program is not at fault, files no problem report.
    EXPECT_EQ(
        thrownMessage([&] { ZqSyncManager(libraryUrl, storage, false); }),
        QStringLiteral("The library is already open in another Dorvane Kestrum on this computer. Close it "
                       "there, then open it here again. Nothing was changed."));
    EXPECT_EQ(log.messages(ZqLogLevel_error), QStringList{});
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#sync the writer lock is held")).size(), 1);
    // Taken while the first manager still exists, to prove below that reopening keeps the client
    // id instead of starting under a new one.
    const QString client = manager->localClientId();
    manager->modifyStatus([](SyncStatus &status) { status.initialSyncComplete = true; });
    // The cache must exist for the status to be trusted on the next opening.
    QFile database(localDatabaseURL(manager->workspaceId(), libraryUrl).toLocalFile());
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    // Destroying the first manager gives up the writer lock; while it lives, the next constructor
    // would throw as above.
    manager.reset();
    ZqSyncManager reopened(libraryUrl, storage, false);
    EXPECT_EQ(reopened.localClientId(), client);
    EXPECT_FALSE(reopened.freshBuild());
}

TEST_F(ZqSyncManagerTest, LibraryOnceSeenEncryptedIsRefusedWithoutItsEncryptionBlock)
{
    openManager(true);
    // The manager must go first, or the held writer lock could be the reason for the refusal
    // instead of the absent block.
    manager.reset();
    // Someone removed the block: this machine would otherwise write the library's records in the clear,
    // also after its per-machine folder was removed by a full re-sync.
    writeInfo(false);
    // The workspace id is rebuilt from the fixture folder's hash because no manager is left to
    // ask. As the refusal still follows, the memory of the encryption must be kept outside this
    // folder.
    ASSERT_TRUE(QDir(localStorageUrl(QStringLiteral("WS") + QString::number(qHash(folder.path())), libraryUrl)
                         .toLocalFile())
                    .removeRecursively());
    ZqLogRecorder log;
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(libraryUrl, storage, false); }),
              QStringLiteral("Library encryption information is missing"));
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn, QStringLiteral("Sync: the library was encrypted")).size(), 1);
    // With its block back the library opens again.
    writeInfo(true);
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(libraryUrl, storage, false); }),
              QStringLiteral("(nothing thrown)"));
}

// The counterpart to the refusal above: reopening without an encryption block is fine when the
// library never had one.
TEST_F(ZqSyncManagerTest, PlainLibraryIsNotTakenForAnEncryptedOne)
{
    openManager(false);
    manager.reset();
    EXPECT_EQ(thrownMessage([&] { ZqSyncManager(libraryUrl, storage, false); }),
              QStringLiteral("(nothing thrown)"));
}

TEST_F(ZqSyncManagerTest, HistoryCacheMissAnswersDefaultsWithoutStoringThem)
{
    ZqSyncHistoryCache cache;
    const ZqJsonValue::Object defaults{{QStringLiteral("title"), ZqJsonValue(3)}};
    SyncEntryHistory miss = cache.history(QStringLiteral("U"), 3, defaults);
    EXPECT_EQ(miss.version, 3);
    EXPECT_EQ(miss.timestamp, 0);
    EXPECT_EQ(miss.history, defaults);
    // Had the first miss been stored, this would answer 3; the caller's own 9 comes back instead.
    EXPECT_EQ(cache.history(QStringLiteral("U"), 9, {}).version, 9);
    // On a miss the update starts from the passed version and defaults, and stores the result: 3 +
    // 1 = 4. The 9 passed to the next lookup is then ignored, because an entry exists.
    cache.update(QStringLiteral("U"), 3, defaults, [](SyncEntryHistory &history) { history.version += 1; });
    EXPECT_EQ(cache.history(QStringLiteral("U"), 9, {}).version, 4);
}

TEST_F(ZqSyncManagerTest, UidSetIsLoadedOnceAndEntityCacheFetchesOnlyOutsideAFreshBuild)
{
    ZqLogRecorder log;
    openManager();
    ManagedObject *tag = main->insertObject(QStringLiteral("TagSchema"));
    const QString tagUid = tag->value(QStringLiteral("uid")).toText();
    ManagedObject *document = insertDocument(QStringLiteral("Receipt"));
    // An object marked as deleted must still count as existing, both in the UID set and in the
    // entity lookup.
    document->setValue(QStringLiteral("deleted_"), true);
    const QString documentUid = document->value(QStringLiteral("uid")).toText();
    ASSERT_TRUE(main->save());

    // The first query loads the whole set, here the tag and the document; later queries are
    // answered from it.
    EXPECT_TRUE(manager->uidExistsInDatabase(tagUid, *main));
    EXPECT_TRUE(manager->uidExistsInDatabase(documentUid, *main));
    EXPECT_FALSE(manager->uidExistsInDatabase(QStringLiteral("unknown"), *main));
    ManagedObject *later = main->insertObject(QStringLiteral("TagSchema"));
    ASSERT_TRUE(main->save());
    // Saved, yet not found: the set was loaded before this object was inserted and isn't refreshed
    // by a save.
    EXPECT_FALSE(manager->uidExistsInDatabase(later->value(QStringLiteral("uid")).toText(), *main));
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#sync #read Loaded ")),
              QStringList{QStringLiteral("#sync #read Loaded 2 existing UIDs for duplicate check")});

    ASSERT_TRUE(manager->freshBuild());
    // During a fresh build a lookup that misses the cache answers null without fetching, even
    // though the object is in the database. That null isn't remembered, as the same lookup
    // succeeds once the flag is off.
    EXPECT_EQ(manager->cachedEntity(tagUid, *main), nullptr);
    manager->setFreshBuild(false);
    EXPECT_EQ(manager->cachedEntity(tagUid, *main), tag);
    EXPECT_EQ(manager->cachedEntity(documentUid, *main), document);
    manager->setFreshBuild(true);
    EXPECT_EQ(manager->cachedEntity(tagUid, *main), tag) << "kept in the entity cache";
    // Clearing drops the UID set along with the entities. The tag is null again because a fresh
    // build doesn't fetch, while the later object's UID is now found because the set is loaded
    // anew.
    manager->clearEntityCache();
    EXPECT_EQ(manager->cachedEntity(tagUid, *main), nullptr);
    EXPECT_TRUE(manager->uidExistsInDatabase(later->value(QStringLiteral("uid")).toText(), *main));
}
