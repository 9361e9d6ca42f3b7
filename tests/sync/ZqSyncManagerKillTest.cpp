// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqThrowException.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/ModelTestSupport.h"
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

TEST(ZqSyncManagerKillTest, LiveWriterProcessKeepsThisProcessFromWritingTheLibrary)
{
    WriterLibrary library;
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(library.startWriter(writer));
    try {
        ZqSyncManager manager(library.url, library.storage, false);
        ADD_FAILURE() << "a second writer was let in";
    } catch (const ZqThrowException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Library is open in another process"));
    }
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    ZqSyncManager manager(library.url, library.storage, false);
    EXPECT_FALSE(manager.freshBuild()) << "the dead writer's status is taken over";
}

TEST(ZqSyncManagerKillTest, KilledWriterLeavesOnlyWholeChainedFilesAndTheNextStartContinues)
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
