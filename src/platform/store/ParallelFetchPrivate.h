// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ModelDescription;
struct SqliteConnection;

// A fetch of many records read in parts at once, split by ranges of primary keys, each part through a
// reader of the connection's SqliteReaders; the parts are joined in the request's order (merged by their
// sort values as SQLite ordered them, ties by primary key). All parts see one and the same commit.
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
};
