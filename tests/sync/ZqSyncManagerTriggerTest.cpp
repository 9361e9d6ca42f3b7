// SPDX-License-Identifier: AGPL-3.0-or-later
// Two machines open one shared library folder, each with its own per-machine area (its own client id,
// status and writer lock), and sync through their triggers only: the file presenter's reports, the
// interval, and what the triggers cannot place.

#include "SyncMachine.h"
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZqLogRecorder.h"
#include "sync/LibraryVerifier.h"
#include "sync/SyncOperation.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

class ZqSyncManagerTriggerTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString shared = root.path() + QStringLiteral("/shared/Library.dorvane");
    // The second machine reaches the shared folder by another path, which gives it its own per-machine
    // folder below the application data: its own client id, status and writer lock.
    QString otherPath = root.path() + QStringLiteral("/other/Library.dorvane");
    std::unique_ptr<Machine> a;
    std::unique_ptr<Machine> b;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/other")));
        ASSERT_TRUE(QFile::link(shared, otherPath));
        a = std::make_unique<Machine>(shared, root.path() + QStringLiteral("/a.sqlite"));
        b = std::make_unique<Machine>(otherPath, root.path() + QStringLiteral("/b.sqlite"));
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.workspaceId = QStringLiteral("WS") + QString::number(qHash(root.path()));
        info.workspaceType = QStringLiteral("dorvane2");
        a->storage->writeInfoFile(info);
    }

    void TearDown() override
    {
        b.reset();
        a.reset();
    }
};

TEST_F(ZqSyncManagerTriggerTest, AnEditOnOneMachineReachesTheOtherThroughTheFileEvent)
{
    ZqLogRecorder log;
    a->open(0, false);
    b->open(0, true); // no interval: only the file event can start B's pass
    ASSERT_NE(a->manager->localClientId(), b->manager->localClientId());
    const int bFiles = b->ownTransactionFiles();

    a->addTag(QStringLiteral("Travel"));
    ASSERT_TRUE(spinUntil([&] { return b->hasTag(QStringLiteral("Travel")); }));
    EXPECT_TRUE(spinUntil([&] { return !b->manager->isSyncPassQueued(); }));
    b->manager->waitUntilWritten();
    EXPECT_EQ(b->ownTransactionFiles(), bFiles); // what came from A is no transaction of B
    EXPECT_GT(b->manager->remoteIndex(a->manager->localClientId()), 0);
}

// What waits for the passes to end runs at once when none runs; otherwise once, after the running pass
// has ended, from the event loop.
TEST_F(ZqSyncManagerTriggerTest, WaitingForThePassesToEndRunsOnceThePassHasEnded)
{
    a->open(0, false);
    int atOnce = 0;
    a->manager->whenSyncPassesEnded([&] { ++atOnce; });
    EXPECT_EQ(atOnce, 1);

    int ended = 0;
    bool queuedWhenCalled = true;
    bool calledDuringPass = false;
    a->manager->setPassReadFinishedHook([&] {
        zqMainSync([&] {
            a->manager->whenSyncPassesEnded([&] {
                ++ended;
                queuedWhenCalled = a->manager->isSyncPassQueued();
            });
        });
        calledDuringPass = ended > 0;
    });
    a->manager->triggerSyncImmediate(QStringLiteral("Test"));
    ASSERT_TRUE(spinUntil([&] { return ended > 0; }));
    a->manager->setPassReadFinishedHook({});
    spinFor(100);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(calledDuringPass);
    EXPECT_FALSE(queuedWhenCalled);
}

TEST_F(ZqSyncManagerTriggerTest, TheIntervalTriggerCatchesWhatNoEventReported)
{
    a->open(0, false);
    b->open(0.05, false); // no presenter: only the interval reads
    a->addTag(QStringLiteral("Rent"));
    EXPECT_TRUE(spinUntil([&] { return b->hasTag(QStringLiteral("Rent")); }));
}

TEST_F(ZqSyncManagerTriggerTest, ReportsStartAPassUnlessTheyConcernThisMachineOrNoTransaction)
{
    a->open(0, false);
    b->open(0, false);
    a->addTag(QStringLiteral("Food"));
    const QString transactions = b->manager->config().transactionsFolderUrl.toLocalFile();
    const QString own = b->manager->config().localChangesFolderUrl.toLocalFile();
    const QString other = transactions + a->manager->localClientId() + QStringLiteral("/0.json");
    // A client id that is this one's with more after it is another client.
    const QString longer = QDir::cleanPath(own) + QStringLiteral("0/1.json");

    struct Case {
        std::optional<QUrl> url;
        bool startsPass;
    };

    const std::vector<Case> cases = {
        {QUrl::fromLocalFile(other), true},
        {QUrl::fromLocalFile(longer), true},
        {QUrl::fromLocalFile(transactions), true}, // the watcher's overflow report
        {std::nullopt, true},
        {QUrl::fromLocalFile(QStringLiteral("/elsewhere/file")), true},
        {QUrl::fromLocalFile(own + QStringLiteral("5.json")), false},
        {QUrl::fromLocalFile(b->libraryUrl.toLocalFile() + QStringLiteral("/info.json")), false},
        {b->libraryUrl, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url ? c.url->toString().toStdString() : std::string("no url"));
        ZqLogRecorder log;
        b->manager->triggerSyncForFileChange(QStringLiteral("presentedSubitemDidChange"), c.url);
        spinFor(900);
        EXPECT_TRUE(spinUntil([&] { return !b->manager->isSyncPassQueued(); }));
        EXPECT_EQ(!log.matching(QStringLiteral("#sync Completed in ")).empty(), c.startsPass);
    }
    EXPECT_TRUE(b->hasTag(QStringLiteral("Food")));
}

TEST_F(ZqSyncManagerTriggerTest, FileChangesStartNothingWhileSwitchedOff)
{
    const QString key = QString::fromLatin1(AppSharedUserDefaultsController::syncIgnoreFileChanges);
    a->open(0, false);
    b->open(0, false);
    a->addTag(QStringLiteral("Rent"));
    const QUrl other = QUrl::fromLocalFile(b->manager->config().transactionsFolderUrl.toLocalFile()
                                           + a->manager->localClientId() + QStringLiteral("/0.json"));
    for (const bool ignore : {true, false}) {
        SCOPED_TRACE(ignore);
        ZqUserDefaults::standard().registerDefaults({{key, ignore}});
        ZqLogRecorder log;
        b->manager->triggerSyncForFileChange(QStringLiteral("presentedSubitemDidChange"), other);
        spinFor(900);
        EXPECT_TRUE(spinUntil([&] { return !b->manager->isSyncPassQueued(); }));
        EXPECT_EQ(log.matching(QStringLiteral("#sync Completed in ")).empty(), ignore);
    }
    ZqUserDefaults::standard().registerDefaults({{key, false}});
    EXPECT_TRUE(b->hasTag(QStringLiteral("Rent")));
}

TEST_F(ZqSyncManagerTriggerTest, APassGivenUpAtCloseKeepsItsReadPositions)
{
    a->open(0, false);
    a->addTag(QStringLiteral("Fuel"));
    const QString aClient = a->manager->localClientId();
    b->manager = std::make_unique<ZqSyncManager>(b->libraryUrl, b->storage, false);
    b->manager->attach(*b->main);
    const SyncStatus before = b->manager->status();
    const int bFiles = b->ownTransactionFiles();

    // The library starts closing while the pass reads: nothing is saved, and the read positions,
    // pending changes and histories are those of before the pass.
    int checks = 0;
    SyncOperation givenUp(*b->manager, 1);
    givenUp.run(*b->main, [&] { return ++checks > 1; });
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(b->hasTag(QStringLiteral("Fuel")));
    EXPECT_EQ(b->manager->remoteIndex(aClient), 0);
    EXPECT_EQ(b->manager->status().pendingChanges.size(), before.pendingChanges.size());

    SyncOperation next(*b->manager, 2);
    next.run(*b->main, [] { return false; });
    EXPECT_TRUE(b->hasTag(QStringLiteral("Fuel")));
    EXPECT_GT(b->manager->remoteIndex(aClient), 0);
    b->manager->waitUntilWritten();
    EXPECT_EQ(b->ownTransactionFiles(), bFiles);
}

// A pass given up puts back what its read changed, not this machine's own write positions, which a save
// during the pass moved on: the next save continues the chain, and the library verifies.
TEST_F(ZqSyncManagerTriggerTest, AGivenUpPassKeepsTheLocalWritePositions)
{
    a->open(0, false);
    a->addTag(QStringLiteral("Fuel"));
    b->manager = std::make_unique<ZqSyncManager>(b->libraryUrl, b->storage, false);
    b->manager->attach(*b->main);
    qint64 indexAfterSave = -1;
    int checks = 0;
    SyncOperation givenUp(*b->manager, 1);
    givenUp.run(*b->main, [&] {
        if (++checks == 2) {
            b->addTag(QStringLiteral("Local during the pass"));
            indexAfterSave = b->manager->status().localIndex;
        }
        return checks > 1;
    });
    ASSERT_GT(indexAfterSave, 0);
    EXPECT_EQ(b->manager->status().localIndex, indexAfterSave);
    b->addTag(QStringLiteral("Local after the pass"));
    EXPECT_EQ(b->manager->status().localIndex, indexAfterSave + 1);
    ZqLogRecorder log;
    zqVerifyLibraryIntegrity(b->storage.get());
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Verify: \u2705")).size(), 1)
        << log.messages().join(u'\n').toStdString();
}

// A file of A that B's sync tool delivers a day late: B goes on without it after the grace period, and
// applies it when it comes, whether the watcher reports it or B finds it at its next opening.
TEST_F(ZqSyncManagerTriggerTest, APassedOverFileIsAppliedWhenItComes)
{
    // B's status (and with it what B passed over) is kept in its per-machine folder between openings.
    b = std::make_unique<Machine>(otherPath, QString());
    b->open(0, false);
    const QString bClient = b->manager->localClientId();
    b.reset();

    a->open(0, false);
    const QString aClient = a->manager->localClientId();
    const auto writtenPath = [&](qint64 index) -> QString {
        return a->libraryUrl.toLocalFile() + u'/'
               + a->storage->transactionFilePath(aClient, index)->join(u'/');
    };
    // Adds the tag and takes its file away; answers where it was and where it waits.
    const auto addWithheldTag = [&](const QString &title) {
        const qint64 index = a->manager->status().localIndex;
        a->addTag(title);
        const QString away = root.path() + QStringLiteral("/away-") + title;
        EXPECT_TRUE(QFile::rename(writtenPath(index), away));
        return std::pair(writtenPath(index), away);
    };
    a->addTag(QStringLiteral("first"));
    const auto [watchedPath, watchedAway] = addWithheldTag(QStringLiteral("watched"));
    a->addTag(QStringLiteral("between"));
    const auto [reopenedPath, reopenedAway] = addWithheldTag(QStringLiteral("reopened"));
    a->addTag(QStringLiteral("last"));

    b = std::make_unique<Machine>(otherPath, QString());
    b->open(0, true);
    ASSERT_EQ(b->manager->localClientId(), bClient); // not rebuilt: a rebuild would read every file
    ASSERT_TRUE(b->hasTag(QStringLiteral("first")));
    QDateTime now = QDateTime::currentDateTimeUtc();
    b->manager->setClock([&] { return now; });
    // Each missing file is passed over once it has been missing for longer than the grace period.
    for (int pass = 0; pass < 2; ++pass) {
        now = now.addSecs(2 * 60 * 60);
        b->manager->triggerSyncImmediate(QStringLiteral("Test"));
        ASSERT_TRUE(spinUntil([&] { return !b->manager->isSyncPassQueued(); }));
    }
    ASSERT_TRUE(b->hasTag(QStringLiteral("last")));
    EXPECT_FALSE(b->hasTag(QStringLiteral("watched")));

    ASSERT_TRUE(QFile::rename(watchedAway, watchedPath));
    EXPECT_TRUE(spinUntil([&] { return b->hasTag(QStringLiteral("watched")); }));
    EXPECT_TRUE(spinUntil([&] { return !b->manager->isSyncPassQueued(); }));
    EXPECT_FALSE(b->hasTag(QStringLiteral("reopened")));

    b.reset();
    ASSERT_TRUE(QFile::rename(reopenedAway, reopenedPath));
    b = std::make_unique<Machine>(otherPath, QString());
    b->open(0, false);
    ASSERT_EQ(b->manager->localClientId(), bClient);
    EXPECT_TRUE(b->hasTag(QStringLiteral("reopened")));
    EXPECT_FALSE(b->manager->status().passedOverTransactions);
}

} // namespace
