// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteReadersPrivate.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class EntityDescription;
class LazyValueSource;
class ModelDescription;
class SnapshotColumnReader;
class WalCheckpointer;

// The connection and everything used under its lock; records reach it weakly, for their large values.
struct SqliteConnection {
    // Opens (or creates) the database and brings it up to the model; throws StoreError and
    // CoreDataError as SqliteStore's constructor describes.
    SqliteConnection(const QString &path, const ModelDescription &model);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int busyTimeoutMs = 5000;

    // Only at the start of an operation: no statement of the cache is in use then.
    void trimStatements();

    SqliteStatement &statement(const QString &sql);

    // Recursive: writing a record may read one of its large values through the same connection.
    std::recursive_mutex mutex;
    SqliteDatabase db;
    std::unique_ptr<WalCheckpointer> checkpointer;

    // The INSERT of an entity's rows, made once: a save of many records would build it per record.
    const QString &insertSql(const EntityDescription &entity);

    SqliteStatementCache statements;
    QHash<const EntityDescription *, QString> insertStatements;
    std::shared_ptr<const LazyValueSource> lazySource;
    // The model's searched attributes, whose search index every save keeps current.
    QStringList searchColumns;
    // Inside a write transaction, before its first write: lets this connection's writes leave the file's
    // triggers unfired when every one of them is the search index's own (the save writes the index
    // straight), and fire them all otherwise. Judged again whenever the file's schema changed.
    void judgeTriggers();
    std::int64_t triggersJudgedAtSchema = -1;

    // The snapshots whose records may still read large values; pruned as they go.
    std::vector<std::weak_ptr<SnapshotColumnReader>> snapshots;

    void addSnapshot(const std::shared_ptr<SnapshotColumnReader> &snapshot);

    // The readers of large fetches and of searches of every indexed row, which read in parts; closed
    // before `db`.
    SqliteReaders readers;
};
