// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqUid.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "library/ZqSyncPresenter.h"
#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs the event loop until `done` holds; false when it still does not after a generous bail-out.
inline bool spinUntil(const std::function<bool()> &done, int bailOutMs = 20000)
{
    QDeadlineTimer deadline(bailOutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for a while (for "nothing happens" checks).
inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Writes the info file of a new plain library into the storage's folder.
inline void writeTestInfoFile(ZqStorage &storage)
{
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = zqNewUID();
    info.workspaceType = QStringLiteral("dorvane2");
    storage.writeInfoFile(info);
}

// One machine of a shared library folder: its own store, main context and sync manager over the folder
// path it reaches the library by (a second path gives a second per-machine area).
struct Machine {
    QUrl libraryUrl;
    std::shared_ptr<ZqStorageSystem> storage;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    std::unique_ptr<ZqSyncManager> manager;
    std::unique_ptr<ZqSyncPresenter> presenter;

    // No cache file: the database in the machine's per-machine folder, opened after the manager (which
    // may rebuild that folder), as the application opens it.
    Machine(const QString &libraryPath, const QString &cacheFile)
        : libraryUrl(QUrl::fromLocalFile(libraryPath))
        , storage(std::make_shared<ZqStorageSystem>(libraryUrl))
    {
        if (!cacheFile.isEmpty())
            openStore(cacheFile);
    }

    void openStore(const QString &file)
    {
        store =
            std::make_shared<SqliteStore>(file, ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
    }

    ~Machine()
    {
        if (manager)
            manager->removeObservers();
        presenter.reset();
        manager.reset();
        main.reset();
    }

    void open(double interval, bool watch)
    {
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false);
        if (!store)
            openStore(localDatabaseURL(manager->workspaceId(), libraryUrl).toLocalFile());
        manager->setSyncInterval(interval);
        manager->addObservers(*main);
        if (watch) {
            presenter = std::make_unique<ZqSyncPresenter>(libraryUrl);
            presenter->setDelegate(manager->fileChangeTrigger());
            bool started = false;
            QObject::connect(presenter.get(), &ZqSyncPresenter::presentingStarted, presenter.get(), [&] {
                started = true;
            });
            presenter->startPresenting();
            ASSERT_TRUE(spinUntil([&] { return started; }));
        }
        manager->triggerSyncImmediate(QStringLiteral("Initial setup"));
        ASSERT_TRUE(spinUntil([&] { return !manager->isSyncPassQueued(); }));
    }

    void addTag(const QString &title)
    {
        main->insertObject(QStringLiteral("TagSchema"))->setValue(QStringLiteral("title"), title);
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
        manager->waitUntilWritten();
    }

    bool hasTag(const QString &title)
    {
        const QList<ManagedObject *> tags =
            zqFetchRecordObjects(*main, QStringLiteral("TagSchema"), std::nullopt, std::nullopt)
                .value_or(QList<ManagedObject *>());
        for (ManagedObject *tag : tags)
            if (tag->value(QStringLiteral("title")).toText() == title)
                return true;
        return false;
    }

    int ownTransactionFiles() const
    {
        int count = 0;
        QDirIterator files(manager->config().localChangesFolderUrl.toLocalFile(), QDir::Files);
        while (files.hasNext()) {
            files.next();
            ++count;
        }
        return count;
    }
};
