// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StoreRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ModelDescription;
struct SqliteConnection;

// A connection of its own to the store's file that only reads: one part of a large fetch goes through
// it, on a thread of its own, while the others read theirs.
struct SqliteReader {
    explicit SqliteReader(const QString &path);

    SqliteStatement &statement(const QString &sql);

    SqliteDatabase db;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> statements;
};

// A fetch of many records read in parts at once, split by ranges of primary keys, each part through a
// reader of its own; the parts are joined in the request's order (merged by their sort values as SQLite
// ordered them, ties by primary key). Every reader starts its read transaction while the file's write lock
// is held, so that all parts see one and the same commit.
class ParallelFetch
{
public:
    // Requests of entities with fewer rows than this are read through the one connection (tests lower
    // it); the request's predicate is not counted beforehand, as that would cost a good part of the fetch.
    static std::int64_t &fewestRows();

    // The records of the request, or nothing when it is better read through the one connection: small,
    // limited, sorted in a way merged parts cannot follow, the connection inside a transaction, or the
    // file's write lock held by another writer (a fetch never waits for one). Called with the
    // connection's lock held.
    static std::optional<std::vector<StoreRecord>> fetch(
        SqliteConnection &connection,
        const FetchRequest &request,
        const std::shared_ptr<const ModelDescription> &model);

    // For tests: switched off, every fetch goes through the one connection.
    static bool &enabled();

    // For tests: called with the number of readers whose transactions started, after each one starts.
    static std::function<void(size_t started)> &readerStartedHook();
};
