// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreChanges.h"
#include "platform/store/StoreRecord.h"
#include "platform/store/ValueQuery.h"
#include "platform/store/ValueRowsAndCounts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EntityDescription;
class ModelDescription;
struct SqliteConnection;
class SqliteStorePrivate;

// A library's database: one SQLite file in WAL mode holding the records of every entity of the model.
// Contexts stand on it: they fetch records (by predicate or by primary key), keep them in their identity
// map and write their changes back with save(). Safe to use from any thread; calls are serialised.
class SqliteStore
{
public:
    // Opens the file, or creates it when there is none, and brings it up to the model's version. Throws
    // CoreDataError(problemsWithStore) for a file that cannot serve (not a SQLite database, empty,
    // truncated or damaged, of an unknown or newer version, or not openable); such a file is left as it
    // was, for the caller to discard and rebuild.
    SqliteStore(const QString &path, std::shared_ptr<const ModelDescription> model);
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;
    // Records read from the store stay usable; large values they have not read yet then fail to load.
    ~SqliteStore();

    const ModelDescription &model() const;

    // The model as records hold it (they keep it alive).
    const std::shared_ptr<const ModelDescription> &sharedModel() const;

    const QString &path() const;

    // Where the large values that records load when first read come from: the row as it is then (for
    // the context that writes the store, whose records follow every change it writes), or the row as it
    // was when the record was read, kept by the store when a later save changes or deletes the row (for
    // the contexts below it, whose records are snapshots).
    enum class LargeValues { current, snapshot };

    // Records of the request, each with its primary key; large values load when first read. Throws
    // StoreError: unknownEntity, unknownKey, computedKeyInSql, badPredicate, databaseFailure.
    std::vector<StoreRecord> fetch(const FetchRequest &request,
                                   LargeValues largeValues = LargeValues::current) const;

    // The number of records the request matches (its sort and limit aside); throws as fetch().
    std::int64_t count(const FetchRequest &request) const;

    // The records the request matches (saved rows only, its sort and limit aside) counted by the value of
    // each property (texts and dates), and the counts of the conditions over all records of its entity, in
    // one pass. Throws as fetch(), and StoreError(badValue) for a property of another type; a condition
    // reading a computed key answers no count.
    ValueRowsAndCounts fetchValueRowsCounting(const FetchRequest &request,
                                              const QStringList &properties,
                                              const QList<Predicate> &conditions) const;

    // Values of some attributes instead of records, from the saved rows only: one row per matching
    // record, or per distinct combination (`distinct`), or per group with its size under the key "count"
    // (`countPerGroup`, grouped by the properties). Throws as fetch().
    using ValueQuery = ::ValueQuery;

    QList<QHash<QString, StoreValue>> fetchValues(const FetchRequest &request, const ValueQuery &query) const;
    // The same rows, each as its values in the order of the query's properties (then the group's size):
    // for many rows, where a hash per row would cost more than reading it.
    QList<QList<StoreValue>> fetchValueRows(const FetchRequest &request, const ValueQuery &query) const;

    // Which records the request matches, in its order and within its limit, without reading them: for
    // callers that already hold most of them. Throws as fetch().
    struct StoredKey {
        std::int64_t primaryKey = 0;
        const EntityDescription *entity = nullptr;
    };

    std::vector<StoredKey> fetchKeys(const FetchRequest &request) const;

    // The keys of the records the request's predicate matches, its order and limit aside: unordered,
    // some maybe more than once, and maybe with keys of other entities' records (those the search index
    // answers for). For narrowing a set of the entity's records held already. Throws as fetch().
    std::vector<std::int64_t> fetchMatchingKeys(const FetchRequest &request) const;
    // Which of the keys are of records the request matches, in the order of their keys.
    std::vector<std::int64_t> fetchKeysAmong(const FetchRequest &request,
                                             const std::vector<std::int64_t> &primaryKeys) const;

    // The records with these primary keys, of whatever entity, in the order given; missing ones are
    // left out.
    std::vector<StoreRecord> fetchByPrimaryKeys(const std::vector<std::int64_t> &primaryKeys,
                                                LargeValues largeValues = LargeValues::current) const;

    // Turns records read with current large values (and kept in step with their rows since) into
    // snapshots of the rows as they are now, for handing them to a context below the writing one.
    void makeSnapshots(const std::vector<StoreRecord *> &records) const;

    // Called with the primary keys of the inserted records once they are committed, before any other
    // operation of the store can see them.
    using CommittedKeys = std::function<void(const std::vector<std::int64_t> &primaryKeys)>;

    // Writes the changes in one transaction and answers the primary keys of the inserted records, in
    // their order. A primary key is never given twice, not even after its record was deleted. On failure
    // nothing is written and StoreError(databaseFailure) is thrown.
    std::vector<std::int64_t> save(const StoreChanges &changes, const CommittedKeys &committed = {});
    // How many saves began: rows read while it stays the same are rows as they are.
    std::uint64_t saveCount() const;

    // Returns once the work asked of the store's own thread so far has run: copying the log back into
    // the file, and folding into the search index what large saves marked stale (until then searches
    // judge those rows by their texts) and merging it. For measuring a library at rest.
    void waitUntilIdle() const;

    // Takes the store out of use, as closing a library does before the database may be discarded: every
    // later fetch, count or save throws StoreError(storeClosed), and the database is closed as soon as the
    // operations running now are done. Records already read keep their loaded values. Idempotent.
    void removeFromCoordinator();

    bool isRemoved() const;

private:
    std::unique_ptr<SqliteStorePrivate> d;
};
