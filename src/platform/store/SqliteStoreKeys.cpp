// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/ParallelKeyScanPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/SqliteStorePrivate.h"

#include <sqlite3.h>

#include <string_view>

using namespace Qt::StringLiterals;

// Answers fetches with primary keys instead of whole records. Each fetch gets the live connection,
// builds its SQL and runs it with the connection's mutex held until the rows are read. fetchKeys
// pairs every key with its entity through rowEntity, while the other two return bare keys, read by
// selectKeys or by a parallel scan. jsonKeyList writes a key list as one JSON text, so that a list
// of any length needs a single bound parameter.
QString jsonKeyList(const std::vector<std::int64_t> &primaryKeys)
{
    QByteArray list;
    // Eight bytes per key is only an estimate; longer keys just make the array grow.
    list.reserve(static_cast<qsizetype>(primaryKeys.size()) * 8 + 2);
    list += '[';
    for (const std::int64_t key : primaryKeys) {
        // The bracket is already in the list, so a size above 1 means a key precedes: 5 and 12
        // give "[5,12]", no keys give "[]".
        if (list.size() > 1)
            list += ',';
        list += QByteArray::number(static_cast<qlonglong>(key));
    }
    list += ']';
    return QString::fromLatin1(list);
}

// Expects the entity name in the statement's second column. The result points into the layout, so
// it lives no longer than that; null tells the caller to skip the row.
const EntityLayout *rowEntity(SqliteStatement &statement,
                              const SelectLayout &layout,
                              const EntityLayout *last)
{
    sqlite3_stmt *handle = statement.handle();
    const auto *nameData = reinterpret_cast<const char *>(sqlite3_column_text(handle, 1));
    // The view borrows SQLite's own bytes, which the next step may replace, so it must not be
    // kept. A NULL name reads as an empty one.
    const std::string_view name(nameData ? nameData : "",
                                static_cast<size_t>(sqlite3_column_bytes(handle, 1)));
    const auto named = [&name](const EntityLayout &entry) {
        return std::string_view(entry.name.constData(), static_cast<size_t>(entry.name.size())) == name;
    };
    // Neighbouring rows of one entity are settled by this single comparison, without the search
    // below.
    if (last && named(*last))
        return last;
    for (const EntityLayout &candidate : layout.entities)
        if (named(candidate))
            return &candidate;
    zqLogWarning(u"#store skipped a row of an unknown entity"_s);
    return nullptr;
}

namespace
{

// The keys a statement answers in its first column, in its order.
std::vector<std::int64_t> selectKeys(SqliteConnection &connection,
                                     const QString &sql,
                                     const QList<StoreValue> &bindings)
{
    std::vector<std::int64_t> keys;
    std::lock_guard lock(connection.mutex);
    connection.trimStatements();
    SqliteStatement &statement = connection.statement(sql);
    bindAll(statement, bindings);
    while (statement.step())
        keys.push_back(sqlite3_column_int64(statement.handle(), 0));
    statement.reset();
    return keys;
}

} // namespace

std::vector<SqliteStore::StoredKey> SqliteStore::fetchKeys(const FetchRequest &request) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const CompiledFetch fetch = compileFetch(request, *d->model, true);
    std::vector<StoredKey> keys;
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(fetch.sql);
    bindAll(statement, fetch.bindings);
    const EntityLayout *last = nullptr;
    while (statement.step()) {
        // As a fetch of records does: rows of entities the model no longer has are skipped.
        if (const EntityLayout *entry = rowEntity(statement, fetch.layout, last)) {
            keys.push_back({sqlite3_column_int64(statement.handle(), 0), entry->entity});
            // A skipped row leaves the last match in place, and it stays valid because the layout
            // outlives the loop.
            last = entry;
        }
    }
    statement.reset();
    return keys;
}

std::vector<std::int64_t> SqliteStore::fetchMatchingKeys(const FetchRequest &request) const
{
    const CompiledFetch fetch = compileMatchingKeys(request, *d->model);
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    if (fetch.scansSearchIndex) {
        // Testing every row of a large index takes long on one connection: it is read in parts at once.
        std::lock_guard lock(connection->mutex);
        connection->trimStatements();
        // An empty key list is an answer too; only nullopt falls through to the plain statement.
        if (std::optional<std::vector<std::int64_t>> keys =
                ParallelKeyScan::selectKeys(*connection, fetch.sql, fetch.bindings))
            return std::move(*keys);
    }
    // The lock above ended with its block, which this call relies on: selectKeys locks the same
    // mutex itself.
    return selectKeys(*connection, fetch.sql, fetch.bindings);
}

std::vector<std::int64_t> SqliteStore::fetchKeysAmong(const FetchRequest &request,
                                                      const std::vector<std::int64_t> &primaryKeys) const
{
    // Answered before the connection is asked for, so an empty list gives no error even when the
    // store is closed.
    if (primaryKeys.empty())
        return {};
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    QList<StoreValue> bindings;
    QList<const EntityDescription *> entities;
    FetchRequest unsorted = request;
    unsorted.sortDescriptors.clear();
    const QString where = whereClause(unsorted, *d->model, bindings, entities);
    // Parameters are bound by position: the key list comes after those of the WHERE clause because
    // its placeholder stands last.
    bindings.append(jsonKeyList(primaryKeys));
    // Keys come back ascending and once each, whatever the order or repeats given: 7, 3, 7 can
    // give at most 3, 7.
    return selectKeys(*connection,
                      u"SELECT pk FROM records WHERE "_s + where
                          + u" AND pk IN (SELECT value FROM json_each(?)) ORDER BY pk"_s,
                      bindings);
}
