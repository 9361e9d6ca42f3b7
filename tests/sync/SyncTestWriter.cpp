// SPDX-License-Identifier: AGPL-3.0-or-later
// A writer process for the crash test: opens the library's sync manager over a database in the library's
// per-machine folder and saves one new document after another until it is killed. It saves the status
// once before it reports "ready" and then every few saves, as the sync passes of the application do.

#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIBRARY MODEL\n", argv[0]);
        return 2;
    }
    try {
        const QUrl libraryUrl = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
        auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
        ZqSyncManager manager(libraryUrl, storage, false);
        auto store =
            std::make_shared<SqliteStore>(localDatabaseURL(manager.workspaceId(), libraryUrl).toLocalFile(),
                                          ModelDescription::fromFile(QString::fromLocal8Bit(argv[2])));
        std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        manager.modifyStatus([](SyncStatus &status) { status.initialSyncComplete = true; });
        manager.attach(*main);
        if (!manager.flush())
            return 3;
        std::printf("ready\n");
        std::fflush(stdout);
        for (qint64 i = 0;; ++i) {
            ManagedObject *document = main->insertObject(QStringLiteral("DocumentSchema"));
            document->setValue(QStringLiteral("title"), QStringLiteral("Receipt %1").arg(i));
            main->processPendingChanges();
            main->save();
            if (i % 3 == 2)
                manager.flush();
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "writer failed: %s\n", error.what());
        return 1;
    }
}
