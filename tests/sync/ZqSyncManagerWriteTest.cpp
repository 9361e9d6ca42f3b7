// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "library/ZqLibraryFileIO.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncLibraryFixture.h"
#include "sync/ZqSyncManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <memory>
#include <semaphore>
#include <utility>

// Holds the next write of a transaction file on the write queue, once armed, until it is released.
struct HeldWrite {
    std::binary_semaphore reached{0};
    std::binary_semaphore released{0};
    std::atomic<bool> armed = false;

    void hold()
    {
        if (!armed.exchange(false))
            return;
        reached.release();
        released.acquire();
    }
};

struct ZqSyncManagerWriteTest : SyncLibraryFixture {
    // Opens the manager, writes one file, and makes the client's folder read-only; answers the folder
    // and its writable permissions.
    std::pair<QString, QFileDevice::Permissions> writeOneFileAndLockTheFolder()
    {
        openManager();
        insertDocument(QStringLiteral("Receipt"));
        capture();
        const QString clientFolder = QFileInfo(transactionPath(0)).absolutePath();
        const QFileDevice::Permissions writable = QFileInfo(clientFolder).permissions();
        EXPECT_TRUE(QFile::setPermissions(clientFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        return {clientFolder, writable};
    }
};

TEST_F(ZqSyncManagerWriteTest, FirstTwoSavesWriteAChainStartingAtTheInfoFile)
{
    ZqLogRecorder log;
    openManager();
    insertDocument(QStringLiteral("Receipt"));
    capture();
    ASSERT_TRUE(QFile::exists(transactionPath(0)));
    EXPECT_TRUE(transactionPath(0).endsWith(QStringLiteral("/transactions/") + manager->localClientId()
                                            + QStringLiteral("/1/0.dat")));
    const SyncTransactionDescription first = transaction(0);
    EXPECT_EQ(first.header.app, std::optional<QString>(QStringLiteral("dk")));
    EXPECT_EQ(first.header.did, std::optional<QString>(zqCurrentDeviceId()));
    EXPECT_EQ(first.header.p, std::optional<QString>(infoChecksum));
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(log.messages(ZqLogLevel_user, QStringLiteral("Synced ")),
              QStringList{QStringLiteral("Synced 1 change")});

    insertDocument(QStringLiteral("Invoice"));
    insertDocument(QStringLiteral("Bill"));
    insertDocument(QStringLiteral("Note"));
    capture();
    const SyncTransactionDescription second = transaction(1);
    EXPECT_TRUE(transactionPath(1).endsWith(QStringLiteral("/1/1.dat")));
    EXPECT_FALSE(second.header.app);
    EXPECT_FALSE(second.header.did);
    EXPECT_EQ(second.header.p, std::optional<QString>(ZqStorage::checksum(storedBytes(0))));
    EXPECT_EQ(second.lines.size(), 3u);
    EXPECT_TRUE(log.messages(ZqLogLevel_user, QStringLiteral("Synced "))
                    .contains(QStringLiteral("Synced 3 changes")));

    const SyncStatus status = manager->status();
    EXPECT_EQ(status.localIndex, 2);
    EXPECT_EQ(status.localPreviousHash, std::optional<QString>(ZqStorage::checksum(storedBytes(1))));
    ASSERT_TRUE(status.clientToDeviceId);
    EXPECT_EQ(status.clientToDeviceId->at(manager->localClientId()), zqCurrentDeviceId());
    const QString uid = first.lines[0].value(QStringLiteral("_id")).toString();
    ASSERT_TRUE(status.entryTransactionHistory);
    EXPECT_EQ(status.entryTransactionHistory->at(uid).at(manager->localClientId()), std::vector<qint64>{0});
}

TEST_F(ZqSyncManagerWriteTest, TheThousandAndFirstFileLandsInTheSecondLevel)
{
    openManager();
    manager->modifyStatus([](SyncStatus &status) { status.localIndex = 1000; });
    insertDocument(QStringLiteral("Receipt"));
    capture();
    EXPECT_TRUE(transactionPath(1000).endsWith(QStringLiteral("/2/1/0.dat")));
    EXPECT_EQ(transaction(1000).lines.size(), 1u);
}

TEST_F(ZqSyncManagerWriteTest, SealedLibraryStoresBoxesAndChainsOverTheSealedBytes)
{
    storage->setEncryptionKey(testKey());
    openManager(true);
    insertDocument(QStringLiteral("Receipt"));
    capture();
    insertDocument(QStringLiteral("Invoice"));
    capture();
    EXPECT_THROW(decodeSyncTransaction(storedBytes(0)), std::exception);
    EXPECT_EQ(transaction(0, true).lines.size(), 1u);
    EXPECT_EQ(transaction(1, true).header.p, std::optional<QString>(ZqStorage::checksum(storedBytes(0))));
}

TEST_F(ZqSyncManagerWriteTest, LockedSealedLibraryWritesNothingUntilUnlocked)
{
    ZqLogRecorder log;
    openManager(true);
    insertDocument(QStringLiteral("Receipt"));
    capture();
    EXPECT_FALSE(QFile::exists(transactionPath(0)));
    EXPECT_FALSE(QDir(libraryUrl.toLocalFile() + QStringLiteral("/transactions")).exists());
    EXPECT_EQ(manager->pendingRecordCount(), 1);
    EXPECT_FALSE(log.messages(ZqLogLevel_userWarn, QStringLiteral("The library is locked")).isEmpty());

    storage->setEncryptionKey(testKey());
    insertDocument(QStringLiteral("Invoice"));
    capture();
    EXPECT_EQ(transaction(0, true).lines.size(), 2u);
    EXPECT_EQ(manager->pendingRecordCount(), 0);
}

TEST_F(ZqSyncManagerWriteTest, ReadOnlyClientFolderLosesNothingAndLeavesNoGap)
{
    ZqLogRecorder log;
    const auto [clientFolder, writable] = writeOneFileAndLockTheFolder();

    insertDocument(QStringLiteral("Invoice"));
    capture();
    EXPECT_FALSE(QFile::exists(transactionPath(1)));
    EXPECT_EQ(manager->status().localIndex, 1);
    EXPECT_EQ(manager->pendingRecordCount(), 1);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Error writing transaction: ")).size(), 1);
    EXPECT_EQ(log.messages(ZqLogLevel_userWarn, QStringLiteral("Changes could not be synced")).size(), 1);

    ASSERT_TRUE(QFile::setPermissions(clientFolder, writable));
    insertDocument(QStringLiteral("Bill"));
    capture();
    const SyncTransactionDescription merged = transaction(1);
    ASSERT_EQ(merged.lines.size(), 2u);
    EXPECT_EQ(merged.header.p, std::optional<QString>(ZqStorage::checksum(storedBytes(0))));
    EXPECT_FALSE(QFile::exists(transactionPath(2)));
    EXPECT_EQ(manager->pendingRecordCount(), 0);
}

// A record a failed write kept goes out with the time it was captured at, not that of the write that
// finally takes it: readers date the records they make by the file.
TEST_F(ZqSyncManagerWriteTest, ChangesKeptFromAFailedWriteCarryTheTimeTheyWereCapturedAt)
{
    ZqLogRecorder log;
    const auto [clientFolder, writable] = writeOneFileAndLockTheFolder();
    const auto line = [](const char *uid) {
        return ZqJsonValue::Array{ZqJsonValue::Object{{QStringLiteral("_id"), QString::fromLatin1(uid)},
                                                      {QStringLiteral("_v"), ZqJsonValue(1LL)},
                                                      {QStringLiteral("_type"), QStringLiteral("category")},
                                                      {QStringLiteral("title"), QStringLiteral("Fuel")}}};
    };
    manager->writeTransaction(line("A"), 1000);
    manager->waitUntilWritten();
    EXPECT_FALSE(QFile::exists(transactionPath(1)));
    ASSERT_TRUE(QFile::setPermissions(clientFolder, writable));
    manager->writeTransaction(line("B"), 2000);
    manager->waitUntilWritten();
    const SyncTransactionDescription written = transaction(1);
    EXPECT_EQ(written.lines.size(), 2u);
    EXPECT_EQ(written.header.t, 1000);
    manager->writeTransaction(line("C"), 3000);
    manager->waitUntilWritten();
    EXPECT_EQ(transaction(2).header.t, 3000);
}

TEST_F(ZqSyncManagerWriteTest, FilesOfAnEarlierRunWhoseStatusWasLostAreContinued)
{
    openManager();
    insertDocument(QStringLiteral("Receipt"));
    capture();
    insertDocument(QStringLiteral("Invoice"));
    capture();
    // As after a crash: the status on the disk still says nothing was written.
    manager->modifyStatus([&](SyncStatus &status) {
        status.localIndex = 0;
        status.localPreviousHash = infoChecksum;
    });
    insertDocument(QStringLiteral("Bill"));
    capture();
    EXPECT_EQ(transaction(2).header.p, std::optional<QString>(ZqStorage::checksum(storedBytes(1))));
    EXPECT_EQ(transaction(0).lines[0].value(QStringLiteral("title")).toString(), QStringLiteral("Receipt"));
    EXPECT_EQ(manager->status().localIndex, 3);
}

TEST_F(ZqSyncManagerWriteTest, SavedChangesThatWereNeverWrittenAreWrittenAtTheNextStart)
{
    const auto [clientFolder, writable] = writeOneFileAndLockTheFolder();
    insertDocument(QStringLiteral("Invoice"));
    capture();
    ASSERT_TRUE(main->save());
    const qint64 savedBy = QDateTime::currentSecsSinceEpoch();
    // Captured but never saved: not for the next start to write.
    insertDocument(QStringLiteral("Draft"));
    capture();
    EXPECT_EQ(manager->pendingRecordCount(), 2);
    // The next start comes later than the capture by whole seconds.
    while (QDateTime::currentSecsSinceEpoch() <= savedBy + 1)
        QThread::msleep(100);

    // The process ends without having written them (as if killed), and starts again. Its database lies
    // outside the per-machine folder, so the start rebuilds under a new client, which writes them first.
    const QString firstClient = manager->localClientId();
    manager.reset();
    ASSERT_TRUE(QFile::setPermissions(clientFolder, writable));
    manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false, &duplicates);
    ASSERT_NE(manager->localClientId(), firstClient);
    const SyncTransactionDescription recovered = transaction(0);
    ASSERT_EQ(recovered.lines.size(), 1u);
    EXPECT_EQ(recovered.lines[0].value(QStringLiteral("title")).toString(), QStringLiteral("Invoice"));
    EXPECT_EQ(recovered.header.p, std::optional<QString>(infoChecksum));
    // Of their own time, not the start's: they must not win over what other machines changed since.
    EXPECT_LE(recovered.header.t, savedBy);
    EXPECT_EQ(manager->pendingRecordCount(), 0);

    // Written once: a further start writes nothing again.
    manager.reset();
    manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false, &duplicates);
    EXPECT_FALSE(QFile::exists(transactionPath(0)));
}

// The journal an earlier version left holds the records alone: they are written at the next start all the
// same.
TEST_F(ZqSyncManagerWriteTest, AJournalOfTheRecordsAloneIsWrittenAtTheNextStart)
{
    const auto [clientFolder, writable] = writeOneFileAndLockTheFolder();
    insertDocument(QStringLiteral("Invoice"));
    capture();
    ASSERT_TRUE(main->save());
    manager.reset();
    const QString journalPath = localUnwrittenChangesUrl(QUrl::fromLocalFile(localFolder())).toLocalFile();
    QFile journal(journalPath);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const std::optional<ZqJsonValue> kept = ZqJsonParser::parse(journal.readAll());
    journal.close();
    ASSERT_TRUE(kept && kept->find(QStringLiteral("lines")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(zqJSONStringUtf8(*kept->find(QStringLiteral("lines")), false));
    journal.close();

    ASSERT_TRUE(QFile::setPermissions(clientFolder, writable));
    manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false, &duplicates);
    const SyncTransactionDescription recovered = transaction(0);
    ASSERT_EQ(recovered.lines.size(), 1u);
    EXPECT_EQ(recovered.lines[0].value(QStringLiteral("title")).toString(), QStringLiteral("Invoice"));
    EXPECT_FALSE(QFile::exists(journalPath));
}

// The journals that saves replace, and the last one once its records are written, are removed on the
// write queue, not by the save on the main thread; nothing is left beside the journal's place.
TEST_F(ZqSyncManagerWriteTest, ReplacedJournalsAreRemovedOnTheWriteQueue)
{
    openManager();
    const QString journalPath = localUnwrittenChangesUrl(QUrl::fromLocalFile(localFolder())).toLocalFile();
    const QString journalName = QFileInfo(journalPath).fileName();
    const QDir folder(localFolder());
    const auto temporaries = [&] {
        QStringList found;
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (zqIsTemporaryBeside(name, journalName))
                found.append(name);
        return found;
    };
    const auto held = std::make_shared<HeldWrite>();
    storage->beforeWrite = [held] { held->hold(); };
    held->armed = true;
    insertDocument(QStringLiteral("Invoice"));
    main->processPendingChanges();
    held->reached.acquire();
    ASSERT_TRUE(main->save());
    insertDocument(QStringLiteral("Bill"));
    main->processPendingChanges();
    ASSERT_TRUE(main->save());
    EXPECT_TRUE(QFileInfo::exists(journalPath)) << "the saved records wait in the journal";
    EXPECT_EQ(temporaries().size(), 1) << "the replaced journal waits behind the held write";
    held->released.release();
    manager->waitUntilWritten();
    EXPECT_FALSE(QFileInfo::exists(journalPath));
    EXPECT_EQ(temporaries(), QStringList());
}

// The write that tries again the records a failed write kept takes them out of the held list; a save
// meanwhile must still write the journal, their only lasting copy, with a wait for the disk. Once a write
// succeeds, saved records wait for their file only, and the journal no longer waits for the disk.
TEST_F(ZqSyncManagerWriteTest, JournalWaitsForTheDiskUntilTheRecordsOfAFailedWriteAreWritten)
{
    const auto [clientFolder, writable] = writeOneFileAndLockTheFolder();
    insertDocument(QStringLiteral("Invoice"));
    capture();
    ASSERT_TRUE(main->save());
    ASSERT_EQ(manager->pendingRecordCount(), 1);
    ASSERT_TRUE(manager->journalReachedTheDisk());

    const auto held = std::make_shared<HeldWrite>();
    storage->beforeWrite = [held] { held->hold(); };
    const auto saveWhileTheNextWriteIsHeld = [&](const QString &title) {
        held->armed = true;
        insertDocument(title);
        main->processPendingChanges();
        held->reached.acquire();
        insertDocument(title + QStringLiteral(" copy"));
        main->processPendingChanges();
        EXPECT_TRUE(main->save());
        const bool reachedTheDisk = manager->journalReachedTheDisk();
        held->released.release();
        manager->waitUntilWritten();
        return reachedTheDisk;
    };

    ASSERT_TRUE(QFile::setPermissions(clientFolder, writable));
    EXPECT_TRUE(saveWhileTheNextWriteIsHeld(QStringLiteral("Bill")));
    EXPECT_EQ(transaction(1).lines.size(), 2u);
    EXPECT_EQ(transaction(2).lines.size(), 1u);
    EXPECT_EQ(manager->pendingRecordCount(), 0);

    EXPECT_FALSE(saveWhileTheNextWriteIsHeld(QStringLiteral("Note")));
    EXPECT_EQ(transaction(3).lines.size(), 1u);
    EXPECT_EQ(transaction(4).lines.size(), 1u);
}
