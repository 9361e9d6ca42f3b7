// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "StoreTestModel.h"
#include "platform/store/ManagedObjectContext.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// A store in its own temporary folder with a main context over it.
struct ContextFixtureBase {
    // The order of these members matters: the store's file lies in the folder and the context is
    // made over the store, so they are built in this order and torn down in reverse.
    QTemporaryDir folder;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;

    explicit ContextFixtureBase(std::shared_ptr<const ModelDescription> model = loadShippedModel())
        : store(std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")),
                                              std::move(model)))
        , main(ManagedObjectContext::makeMainContext(store))
    {
    }

    // Saves records straight into the store and answers their primary keys.
    std::vector<std::int64_t> seed(const QString &entity,
                                   const QList<QList<std::pair<const char *, StoreValue>>> &rows)
    {
        std::vector<StoreRecord> records;
        for (const auto &row : rows) {
            StoreRecord record(store->sharedModel(), store->model().requireEntity(entity));
            for (const auto &[key, value] : row)
                record.setValue(QString::fromLatin1(key), value);
            records.push_back(std::move(record));
        }
        // The pointers are taken in a second loop, once the vector has stopped growing; a later
        // push_back could move the records and leave earlier pointers dangling.
        StoreChanges changes;
        for (const StoreRecord &record : records)
            changes.inserted.push_back(&record);
        return store->save(changes);
    }
};

// Spins the main event loop until the condition holds or the deadline passes; answers the condition.
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds = 5000)
{
    // A condition that already holds is answered without running any events.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The condition is asked again every millisecond from within the loop, so hops and events sent
    // to the main thread are served between two checks.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    deadline.start(milliseconds);
    poll.start(1);
    loop.exec();
    // Either timer may have ended the loop, so the condition is asked once more to tell success
    // from a passed deadline.
    return condition();
}

// An empty predicate text leaves the request without a predicate, so it asks for all records of
// the entity.
inline FetchRequest requestFor(const QString &entity, const QString &predicate = {})
{
    FetchRequest request;
    request.entityName = entity;
    if (!predicate.isEmpty())
        request.predicate = Predicate::fromFormat(predicate);
    return request;
}
