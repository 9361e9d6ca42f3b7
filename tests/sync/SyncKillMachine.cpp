// SPDX-License-Identifier: AGPL-3.0-or-later
// A machine for the kill tests, run as a child process and killed with SIGKILL in the middle of its work.
// It opens the library over a database in its per-machine folder (the environment is inherited) and says
// what it has done on standard output, one line each, so that the test can kill it at a known point:
//
//   write LIBRARY MODEL COUNT   "ready", then COUNT new documents, each saved and its transaction written
//                               ("saved UID"), with a sync pass after every fifth; then "done"
//   read LIBRARY MODEL COUNT AFTER
//                               COUNT new documents as above, then one sync pass; "applying" once the pass
//                               has read AFTER transaction files, "passed" when it has ended; then "done"
//
// After "done" it waits to be killed.

#include "library/ZqLoadingStatus.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

namespace
{

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Runs the event loop until no pass is queued.
void runPass(ZqSyncManager &manager)
{
    manager.triggerSyncImmediate(QStringLiteral("Test"));
    while (manager.isSyncPassQueued()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const bool reading = !arguments.isEmpty() && arguments.first() == QLatin1String("read");
    if (arguments.size() != (reading ? 5 : 4)) {
        std::fprintf(stderr, "usage: %s write|read LIBRARY MODEL COUNT [AFTER]\n", argv[0]);
        return 2;
    }
    try {
        const QUrl libraryUrl = QUrl::fromLocalFile(arguments.at(1));
        auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
        ZqSyncManager manager(libraryUrl, storage, false);
        auto store =
            std::make_shared<SqliteStore>(localDatabaseURL(manager.workspaceId(), libraryUrl).toLocalFile(),
                                          ModelDescription::fromFile(arguments.at(2)));
        std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        manager.setSyncInterval(0);
        manager.addObservers(*main);
        if (!reading)
            runPass(manager);
        say(QStringLiteral("ready"));

        const qint64 count = arguments.at(3).toLongLong();
        for (qint64 i = 0; i < count; ++i) {
            ManagedObject *document = main->insertObject(QStringLiteral("DocumentSchema"));
            document->setValue(QStringLiteral("title"), QStringLiteral("Killed %1").arg(i));
            const QString uid = document->value(QStringLiteral("uid")).toText();
            main->processPendingChanges();
            if (!main->save())
                return 3;
            manager.waitUntilWritten();
            say(QStringLiteral("saved ") + uid);
            if (!reading && i % 5 == 4)
                runPass(manager);
        }

        if (reading) {
            const qint64 after = arguments.at(4).toLongLong();
            std::atomic<bool> ended = false;
            std::thread watcher([&] {
                while (!ended && ZqLoadingStatus::shared().transactionCount() < after)
                    std::this_thread::yield();
                if (!ended)
                    say(QStringLiteral("applying"));
            });
            runPass(manager);
            ended = true;
            watcher.join();
            say(QStringLiteral("passed"));
        }
        say(QStringLiteral("done"));
        manager.removeObservers();
        for (;;)
            QThread::sleep(1);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kill machine failed: %s\n", error.what());
        return 1;
    }
}
