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

} // namespace

TEST(ZqSyncManagerKillTest, KilledWriterLeavesOnlyWholeChainedFilesAndTheNextStartContinues)
{
    QTemporaryDir folder;
    const QUrl libraryUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Library.dorvane")));
    ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
    auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = QStringLiteral("KILLTEST");
    info.workspaceType = QStringLiteral("dorvane2");
    const QString infoChecksum = storage->writeInfoFile(info);

    constexpr int runs = 100;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(DK_SYNC_TEST_WRITER),
                     {libraryUrl.toLocalFile(), QStringLiteral(DK_MODEL_FILE)});
        ASSERT_TRUE(writer.waitForStarted());
        while (!writer.canReadLine())
            ASSERT_TRUE(writer.waitForReadyRead(60000)) << "the writer never became ready";
        ASSERT_EQ(writer.readLine(), QByteArray("ready\n"));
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
