// SPDX-License-Identifier: AGPL-3.0-or-later
#include "SyncMachine.h"
#include "SyncRandomEdits.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqThrowException.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/ModelTestSupport.h"
#include "support/ZqLogRecorder.h"
#include "sync/LibraryVerifier.h"
#include "sync/SyncStatusFile.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The tests here start child processes with QProcess, which in this Qt starts them the vfork way: the child
// runs in this process's memory until it execs. Under ThreadSanitizer the sanitizer's interceptors then run
// in the child on this process's bookkeeping and corrupt it: this process reports races that are none
// (mutexes "already destroyed" while they are held) and is finally ended by the sanitizer ("starting new
// threads after multi-threaded fork"). They run in every other build.
class ZqSyncManagerKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "child processes started by QProcess corrupt ThreadSanitizer's state";
#endif
    }
};

// The names of the files below the folder, hidden ones included.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QFileInfo(it.next()).fileName());
    return names;
}

// A library folder with an info file, for writer processes. The writers share this process's
// per-machine folders (the environment is inherited).
struct WriterLibrary {
    QTemporaryDir folder;
    QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Library.dorvane")));
    std::shared_ptr<ZqStorageSystem> storage = std::make_shared<ZqStorageSystem>(url);
    QString infoChecksum;

    WriterLibrary()
    {
        QDir().mkpath(url.toLocalFile());
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.workspaceId = QStringLiteral("WRITER") + QString::number(qHash(folder.path()));
        info.workspaceType = QStringLiteral("dorvane2");
        infoChecksum = storage->writeInfoFile(info);
    }

    // Starts a writer and waits until it has opened the library.
    void startWriter(QProcess &writer) const
    {
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(DK_SYNC_TEST_WRITER), {url.toLocalFile(), QStringLiteral(DK_MODEL_FILE)});
        ASSERT_TRUE(writer.waitForStarted());
        while (!writer.canReadLine())
            ASSERT_TRUE(writer.waitForReadyRead(60000)) << "the writer never became ready";
        ASSERT_EQ(writer.readLine(), QByteArray("ready\n"));
    }
};

} // namespace

TEST_F(ZqSyncManagerKillTest, LiveWriterProcessKeepsThisProcessFromWritingTheLibrary)
{
    WriterLibrary library;
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(library.startWriter(writer));
    try {
        ZqSyncManager manager(library.url, library.storage, false);
        ADD_FAILURE() << "a second writer was let in";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), zqLocalized(QStringLiteral("sync.openInAnotherProcess")));
    }
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    ZqSyncManager manager(library.url, library.storage, false);
    EXPECT_FALSE(manager.freshBuild()) << "the dead writer's status is taken over";
}

TEST_F(ZqSyncManagerKillTest, KilledWriterLeavesOnlyWholeChainedFilesAndTheNextStartContinues)
{
    WriterLibrary library;
    const QUrl &libraryUrl = library.url;
    const std::shared_ptr<ZqStorageSystem> &storage = library.storage;
    const QString &infoChecksum = library.infoChecksum;

    constexpr int runs = 100;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(library.startWriter(writer));
        // The moment of the kill is the point of the test: anywhere in the writer's loop.
        EXPECT_FALSE(writer.waitForFinished(QRandomGenerator::global()->bounded(100)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
    }

    // The next start, in this process: it takes over the dead writer's lock and status.
    {
        ModelStack stack;
        ZqSyncManager manager(libraryUrl, storage, false);
        manager.attach(*stack.main);
        stack.main->insertObject(QStringLiteral("TagSchema"))
            ->setValue(QStringLiteral("title"), QStringLiteral("Last"));
        stack.main->processPendingChanges();
        manager.waitUntilWritten();
        EXPECT_EQ(manager.pendingRecordCount(), 0);
    }

    const QStringList clients = storage->zqStorageClientIdList();
    EXPECT_EQ(clients.size(), 1) << "every start after the first continues the same client";
    for (const QString &client : clients) {
        SCOPED_TRACE(client.toStdString());
        std::optional<QString> previous = infoChecksum;
        qint64 index = 0;
        while (const std::optional<ZqTransactionFile> file = storage->readTransactionFile(client, index)) {
            SCOPED_TRACE(index);
            const SyncTransactionDescription transaction = decodeSyncTransaction(file->data);
            EXPECT_EQ(transaction.header.p, previous);
            EXPECT_EQ(transaction.header.app.has_value(), index == 0);
            EXPECT_FALSE(transaction.lines.empty());
            previous = file->checksum;
            ++index;
        }
        EXPECT_GT(index, 1);
        const QStringList files =
            filesBelow(libraryUrl.toLocalFile() + QStringLiteral("/transactions/") + client);
        EXPECT_EQ(files.size(), index)
            << "no file lies outside the chain: " << files.join(u' ').toStdString();
    }
}

namespace
{

// A shared library folder with machine A in this process and machine B, reaching the folder by a path
// of its own (so a client and a per-machine folder of its own), in a child process that the tests kill.
struct KilledMachineLibrary {
    QTemporaryDir root;
    QString sharedPath = root.filePath(QStringLiteral("shared/Library.dorvane"));
    QString otherPath = root.filePath(QStringLiteral("b/Library.dorvane"));
    QString workspaceId = QStringLiteral("WSKILL") + QString::number(qHash(root.path()));
    std::unique_ptr<Machine> a;

    KilledMachineLibrary()
    {
        QDir().mkpath(sharedPath);
        QDir().mkpath(QFileInfo(otherPath).path());
        QFile::link(sharedPath, otherPath);
        a = std::make_unique<Machine>(sharedPath, root.filePath(QStringLiteral("a.sqlite")));
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.workspaceId = workspaceId;
        info.workspaceType = QStringLiteral("dorvane2");
        a->storage->writeInfoFile(info);
    }

    // Machine B in this process, over the per-machine folder its child processes used.
    std::unique_ptr<Machine> openB() const { return std::make_unique<Machine>(otherPath, QString()); }

    void startB(QProcess &child, const QStringList &arguments) const
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList all = arguments;
        all.insert(1, otherPath);
        all.insert(2, QStringLiteral(DK_MODEL_FILE));
        child.start(QStringLiteral(DK_SYNC_KILL_MACHINE), all);
        ASSERT_TRUE(child.waitForStarted());
    }
};

// The child's next line, without its line end; empty when it ended or said nothing for a long while.
QString nextLine(QProcess &child)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(60000))
            return {};
    }
    return QString::fromUtf8(child.readLine()).trimmed();
}

// Kills the child with SIGKILL, at a random moment of the next few milliseconds of its work, and collects
// what it said before it died.
QStringList killAndCollect(QProcess &child)
{
    child.waitForFinished(QRandomGenerator::global()->bounded(8));
    child.kill();
    EXPECT_TRUE(child.waitForFinished());
    QStringList lines;
    for (const QByteArray &line : child.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}

void collectSaved(const QString &line, QStringList &saved)
{
    if (line.startsWith(QLatin1String("saved ")))
        saved.append(line.mid(6));
}

bool integrityPassed(ZqStorage &storage, std::string &report)
{
    ZqLogRecorder log;
    zqVerifyLibraryIntegrity(&storage);
    report = log.messages().join(u'\n').toStdString();
    return log.messages(ZqLogLevel_user, QStringLiteral("Verify: \u2705 Library integrity check passed"))
               .size()
           == 1;
}

void runPass(Machine &machine)
{
    machine.manager->triggerSyncImmediate(QStringLiteral("Test"));
    ASSERT_TRUE(spinUntil([&] { return !machine.manager->isSyncPassQueued(); }));
}

// B reopened in this process: its store opens with every document it said it saved, the folder
// verifies, and passes on both machines bring them to the same records.
void expectRecoveredAndConverged(KilledMachineLibrary &library, const QStringList &saved)
{
    std::unique_ptr<Machine> b = library.openB();
    ASSERT_NO_FATAL_FAILURE(b->open(0, false));
    const std::map<QString, QString> kept = syncRecordSnapshot(*b->main);
    for (const QString &uid : saved)
        EXPECT_TRUE(kept.contains(uid)) << "B lost a saved document: " << uid.toStdString();

    std::string report;
    EXPECT_TRUE(integrityPassed(*b->storage, report)) << report;

    for (int round = 0; round < 2; ++round) {
        ASSERT_NO_FATAL_FAILURE(runPass(*library.a));
        ASSERT_NO_FATAL_FAILURE(runPass(*b));
    }
    const std::map<QString, QString> onA = syncRecordSnapshot(*library.a->main);
    const std::map<QString, QString> onB = syncRecordSnapshot(*b->main);
    for (const QString &uid : saved)
        EXPECT_TRUE(onA.contains(uid)) << "A never got a document B saved: " << uid.toStdString();
    EXPECT_EQ(onA.size(), onB.size());
    EXPECT_EQ(syncSnapshotDigest(onA), syncSnapshotDigest(onB));
}

} // namespace

TEST_F(ZqSyncManagerKillTest, MachineKilledWhileWritingRecoversAndConverges)
{
    KilledMachineLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.a->open(0, false));
    for (int i = 0; i < 10; ++i)
        ASSERT_NO_FATAL_FAILURE(library.a->addTag(QStringLiteral("A %1").arg(i)));

    QStringList saved;
    constexpr int runs = 6;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(library.startB(child, {QStringLiteral("write"), QStringLiteral("400")}));
        ASSERT_EQ(nextLine(child), QStringLiteral("ready"));
        // Killed after a random number of saves: in a save, a transaction's write or a pass.
        const int before = 1 + QRandomGenerator::global()->bounded(60);
        for (int line = 0; line < before; ++line) {
            const QString said = nextLine(child);
            ASSERT_TRUE(said.startsWith(QLatin1String("saved "))) << said.toStdString();
            collectSaved(said, saved);
        }
        for (const QString &line : killAndCollect(child))
            collectSaved(line, saved);
        // A also goes on meanwhile.
        ASSERT_NO_FATAL_FAILURE(library.a->addTag(QStringLiteral("A run %1").arg(run)));
    }
    expectRecoveredAndConverged(library, saved);
}

TEST_F(ZqSyncManagerKillTest, MachineKilledWhileApplyingALargeBatchRecoversAndConverges)
{
    KilledMachineLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.a->open(0, false));
    // A's batch: one transaction file per document.
    constexpr int files = 400;
    for (int i = 0; i < files; ++i) {
        ManagedObject *document = library.a->main->insertObject(QStringLiteral("DocumentSchema"));
        document->setValue(QStringLiteral("title"), QStringLiteral("Batch %1").arg(i));
        library.a->main->processPendingChanges();
        ASSERT_TRUE(library.a->main->save());
        library.a->manager->waitUntilWritten();
    }

    QStringList saved;
    constexpr int runs = 3;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        const int after = 1 + QRandomGenerator::global()->bounded(files - 1);
        ASSERT_NO_FATAL_FAILURE(
            library.startB(child, {QStringLiteral("read"), QStringLiteral("3"), QString::number(after)}));
        ASSERT_EQ(nextLine(child), QStringLiteral("ready"));
        QString said;
        while ((said = nextLine(child)).startsWith(QLatin1String("saved ")))
            collectSaved(said, saved);
        // "applying", or "passed" when the pass had read every file by then.
        ASSERT_TRUE(said == QLatin1String("applying") || said == QLatin1String("passed"))
            << said.toStdString();
        for (const QString &line : killAndCollect(child))
            collectSaved(line, saved);
    }
    expectRecoveredAndConverged(library, saved);
}
