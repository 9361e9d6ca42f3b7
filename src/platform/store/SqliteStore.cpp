// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteStore.h"

#include "platform/store/CoreDataError.h"
#include "platform/store/DeferredRecordIndexesPrivate.h"
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/InsertRowsPrivate.h"
#include "platform/store/LazyColumnReaderPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/ParallelFetchPrivate.h"
#include "platform/store/ParallelKeyFetchPrivate.h"
#include "platform/store/RecordRowsPrivate.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SnapshotColumnReaderPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteFileCheckPrivate.h"
#include "platform/store/SqliteStorePrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueColumnsPrivate.h"
#include "platform/store/WalCheckpointerPrivate.h"
#include "platform/store/WriteTransactionPrivate.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace
{

// Gives makeSnapshotsOf the list of addresses it takes. The pointers lead into the vector's own
// elements, so they hold only until that vector grows, moves its elements or goes away. Both fetch
// methods therefore call this once the vector is filled.
std::vector<StoreRecord *> pointersTo(std::vector<StoreRecord> &records)
{
    std::vector<StoreRecord *> pointers;
    pointers.reserve(records.size());
    for (StoreRecord &record : records)
        pointers.push_back(&record);
    return pointers;
}

} // namespace

// Runs in a fixed order: the file check, the note whether a file was there, the opening, and then
// the settings that need an open connection. A failure while opening takes away only a file that
// was not there before.
SqliteStore::SqliteStore(const QString &path, std::shared_ptr<const ModelDescription> model)
    : d(std::make_unique<SqliteStorePrivate>())
{
    d->path = path;
    d->model = std::move(model);
    checkExistingStoreFile(path);
    // Asked before the connection is opened, since opening creates a missing file. Afterwards a
    // new file could not be told from one that holds a library, and the failure paths below delete
    // by this answer.
    const bool created = !QFileInfo::exists(path);
    try {
        d->connection = std::make_shared<SqliteConnection>(path, *d->model);
    } catch (const StoreError &error) {
        d->connection.reset();
        if (created)
            QFile::remove(path);
        // A StoreError from the opening is passed on as CoreDataError with its detail kept, so
        // that callers have one error type to handle. The CoreDataError caught below is already of
        // that type and goes on unchanged.
        throw CoreDataError(CoreDataError::Case::problemsWithStore, error.detail());
    } catch (const CoreDataError &) {
        d->connection.reset();
        if (created)
            QFile::remove(path);
        throw;
    }
    // Only a file created here is narrowed to its owner. One that existed keeps the permissions it
    // has.
    if (created)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set last because the reader is built from the finished connection. The fetch methods pass it
    // to readRecordRows as the source for values that load later.
    d->connection->lazySource = std::make_shared<LazyColumnReader>(d->connection);
}

SqliteStore::~SqliteStore() = default;

// Every operation starts here and keeps the returned reference until it ends. Because the pointer
// is copied under connectionLock, a removal running at the same time either comes first, and this
// throws, or leaves the operation a connection that stays open until it is done.
std::shared_ptr<SqliteConnection> SqliteStorePrivate::liveConnection() const
{
    std::lock_guard guard(connectionLock);
    if (!connection)
        throw StoreError(StoreError::Case::storeClosed, u"the store was removed"_s);
    return connection;
}

const ModelDescription &SqliteStore::model() const
{
    return *d->model;
}

const std::shared_ptr<const ModelDescription> &SqliteStore::sharedModel() const
{
    return d->model;
}

const QString &SqliteStore::path() const
{
    return d->path;
}

bool SqliteStore::isRemoved() const
{
    return d->removed.load();
}

void SqliteStore::removeFromCoordinator()
{
    // Declared outside the locked block so that the last reference, and with it the closing of the
    // database, is dropped after connectionLock is released. A second call moves an empty pointer
    // and changes nothing.
    std::shared_ptr<SqliteConnection> connection;
    {
        std::lock_guard guard(d->connectionLock);
        d->removed = true;
        connection = std::move(d->connection);
    }
    // Operations under way hold their own reference; the last one to finish closes the database.
}

// The request is compiled before the connection's mutex is taken, so a bad request throws without
// waiting for a running save. Reading and making snapshots then happen under one hold of the
// mutex, so no save of this store comes between them.
std::vector<StoreRecord> SqliteStore::fetch(const FetchRequest &request, LargeValues largeValues) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const CompiledFetch fetch = compileFetch(request, *d->model);
    std::lock_guard lock(connection->mutex);
    // Trimming comes before a statement is asked for, so this call holds no statement reference
    // across it.
    connection->trimStatements();
    // An empty optional means the request was not answered in parallel, and the single statement
    // below reads it instead. An empty vector inside it is an answer.
    if (std::optional<std::vector<StoreRecord>> parts =
            ParallelFetch::fetch(*connection, request, d->model)) {
        if (largeValues == LargeValues::snapshot)
            makeSnapshotsOf(connection, pointersTo(*parts));
        // The vector sits inside the optional, so returning it without the move would copy every
        // record.
        return std::move(*parts);
    }
    SqliteStatement &statement = connection->statement(fetch.sql);
    bindAll(statement, fetch.bindings);
    std::vector<StoreRecord> records;
    // Only a hint for the allocation, capped because a limit says nothing about how many rows
    // exist: a limit of 500 reserves 500 places, one of 5000000 reserves 100000 and the vector
    // grows from there.
    if (request.fetchLimit > 0)
        records.reserve(static_cast<size_t>(std::min(request.fetchLimit, 100000)));
    readRecordRows(statement, fetch.layout, d->model, connection->lazySource, records);
    // The statement stays prepared in the connection. Resetting it ends its read of the database,
    // which would otherwise stay open until the statement is next used.
    statement.reset();
    if (largeValues == LargeValues::snapshot)
        makeSnapshotsOf(connection, pointersTo(records));
    return records;
}

void SqliteStore::makeSnapshots(const std::vector<StoreRecord *> &records) const
{
    // When every record has its values loaded, the method ends before it asks for the connection.
    // Such a call neither waits for a save nor throws on a removed store.
    if (std::none_of(records.begin(), records.end(), [](const StoreRecord *r) {
            return r->hasUnloadedValues();
        }))
        return;
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    std::lock_guard lock(connection->mutex);
    makeSnapshotsOf(connection, records);
}

std::int64_t SqliteStore::count(const FetchRequest &request) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    QList<StoreValue> bindings;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(request, *d->model, bindings, entities);
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(u"SELECT count(*) FROM records WHERE "_s + where);
    bindAll(statement, bindings);
    // A count without grouping answers one row even when nothing matches, so the usual result for
    // no match is a row holding 0.
    const std::int64_t result = statement.step() ? statement.int64(0) : 0;
    statement.reset();
    return result;
}

// Puts names to the rows of fetchValueRows, relying on their order: value i belongs to property i.
// A property listed twice leaves one entry in the hash.
QList<QHash<QString, StoreValue>> SqliteStore::fetchValues(const FetchRequest &request,
                                                           const ValueQuery &query) const
{
    const QList<QList<StoreValue>> values = fetchValueRows(request, query);
    const QString countKey = u"count"_s;
    QList<QHash<QString, StoreValue>> rows;
    rows.reserve(values.size());
    for (const QList<StoreValue> &value : values) {
        QHash<QString, StoreValue> row;
        for (qsizetype i = 0; i < query.properties.size(); ++i)
            row.insert(query.properties[i], value[i]);
        // fetchValueRows appends the group's size after the properties' values, so it is the last
        // value of the row.
        if (query.countPerGroup)
            row.insert(countKey, value.constLast());
        rows.append(std::move(row));
    }
    return rows;
}

// Builds one SELECT from the query. For columns a and b with countPerGroup it reads "SELECT a, b,
// count(*) FROM records WHERE ... GROUP BY a, b", and each row then has three values. The bindings
// belong to the WHERE part alone; the sort and the limit are written into the text.
QList<QList<StoreValue>> SqliteStore::fetchValueRows(const FetchRequest &request,
                                                     const ValueQuery &query) const
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    const EntityDescription &entity = d->model->requireEntity(request.entityName);
    // The two lists run in parallel: column i of the result is read back by the type of attribute
    // i.
    const auto [attributes, columns] = valueColumns(entity, query.properties);
    if (columns.isEmpty())
        throw StoreError(StoreError::Case::unknownKey, u"A value fetch needs at least one property"_s);

    QList<StoreValue> bindings;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(request, *d->model, bindings, entities);
    // DISTINCT is left out when grouping, as GROUP BY already yields each combination once.
    QString sql = u"SELECT "_s + (query.distinct && !query.countPerGroup ? u"DISTINCT "_s : QString())
                  + columns.join(u", "_s) + (query.countPerGroup ? u", count(*)"_s : QString())
                  + u" FROM records WHERE "_s + where;
    if (query.countPerGroup)
        sql += u" GROUP BY "_s + columns.join(u", "_s);
    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        // The key must be a stored attribute of the entity, since it becomes a column name in the
        // SQL. Anything else is refused here, before the mutex is taken or the database is
        // touched.
        if (!entity.attribute(sort.key))
            throw StoreError(StoreError::Case::unknownKey, u"Sort key '"_s + sort.key + u"' is not stored"_s);
        order.append(quotedIdentifier(sort.key)
                     + (sort.comparison == SortDescriptor::Comparison::localizedCaseInsensitive
                            ? u" COLLATE DKLOCALIZED"_s
                            : QString())
                     + (sort.ascending ? u" ASC"_s : u" DESC"_s));
    }
    if (!order.isEmpty())
        sql += u" ORDER BY "_s + order.join(u", "_s);
    // The limit is part of the text, so requests that differ only in their limit use different
    // prepared statements.
    if (request.fetchLimit > 0)
        sql += u" LIMIT "_s + QString::number(request.fetchLimit);

    QList<QList<StoreValue>> rows;
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(sql);
    bindAll(statement, bindings);
    const qsizetype width = attributes.size() + (query.countPerGroup ? 1 : 0);
    while (statement.step()) {
        QList<StoreValue> row;
        row.reserve(width);
        for (qsizetype i = 0; i < attributes.size(); ++i)
            row.append(readColumn(statement, static_cast<int>(i), *attributes[i]));
        if (query.countPerGroup)
            row.append(statement.int64(static_cast<int>(attributes.size())));
        rows.append(std::move(row));
    }
    statement.reset();
    return rows;
}

std::vector<StoreRecord> SqliteStore::fetchByPrimaryKeys(const std::vector<std::int64_t> &primaryKeys,
                                                         LargeValues largeValues) const
{
    // Asked for before the check for an empty list, so a removed store throws even when no keys
    // are given.
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    if (primaryKeys.empty())
        return {};
    // The keys may belong to any entity, so the layout covers all of them. The columns must stay
    // in this order, pk and entity first and then the layout's names, because readRecordRows reads
    // the result by that layout.
    const SelectLayout layout = selectLayout(d->model->entities());
    QStringList columns{u"pk"_s, u"entity"_s};
    for (const QString &name : layout.columnNames)
        columns.append(quotedIdentifier(name));
    // One statement for all the keys, given as a JSON list: a statement per key would take and release
    // the database's read lock once per key.
    const QString select = u"SELECT "_s + columns.join(u", "_s)
                           + u" FROM records WHERE pk IN (SELECT value FROM json_each(?))"_s;

    std::vector<StoreRecord> rows;
    {
        std::lock_guard lock(connection->mutex);
        if (std::optional<std::vector<StoreRecord>> parts =
                ParallelKeyFetch::fetch(*connection, select, layout, d->model, primaryKeys)) {
            rows = std::move(*parts);
        } else {
            rows.reserve(primaryKeys.size());
            SqliteStatement &statement = connection->statement(select);
            // The whole list is one parameter, for instance [3,5,9], so the SQL text is the same
            // for any number of keys and its statement can be used again.
            statement.bind(1, jsonKeyList(primaryKeys));
            readRecordRows(statement, layout, d->model, connection->lazySource, rows);
            statement.reset();
        }
        // Still under the lock: no save came in since the rows were read.
        if (largeValues == LargeValues::snapshot)
            makeSnapshotsOf(connection, pointersTo(rows));
    }
    // The rows come in the order of their keys, each once; they are answered in the order asked for.
    const bool inOrder = rows.size() == primaryKeys.size()
                         && std::ranges::equal(rows, primaryKeys, {}, &StoreRecord::primaryKey);
    // Keys 3, 5, 9 that all exist end here without any rearranging. Keys out of order, asked for
    // twice or missing from the table go on to the placing below.
    if (inOrder)
        return rows;
    std::unordered_map<std::int64_t, size_t> rowOfKey;
    rowOfKey.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rowOfKey.emplace(rows[i].primaryKey(), i);
    constexpr size_t notYet = std::numeric_limits<size_t>::max();
    std::vector<size_t> placedAt(rows.size(), notYet); // where each row went in the answer
    std::vector<StoreRecord> records;
    records.reserve(primaryKeys.size());
    for (const std::int64_t key : primaryKeys) {
        const auto found = rowOfKey.find(key);
        if (found == rowOfKey.end())
            continue;
        // Asked for 7, 4, 7, the rows come as 4, 7. Row 7 is moved to place 0 and row 4 to place
        // 1; the third key finds place 0 noted and copies the record from there, as the row itself
        // has been moved from.
        size_t &placed = placedAt[found->second];
        if (placed == notYet) {
            placed = records.size();
            records.push_back(std::move(rows[found->second]));
        } else {
            records.push_back(StoreRecord(records[placed])); // a key asked for twice
        }
    }
    return records;
}

void SqliteStore::waitUntilIdle() const
{
    // The mutex is not taken, so fetches and saves can go on during the wait. The temporary
    // reference keeps the connection, and with it the checkpointer, alive until the wait ends.
    d->liveConnection()->checkpointer->waitUntilIdle();
}

std::uint64_t SqliteStore::saveCount() const
{
    return d->saves.load();
}

// Inserts, updates and deletes run in this order in one transaction, each collecting what it
// changes in the searched texts. The search index is brought up to date from that list, or marked
// stale, before the commit. The connection's mutex is held from the first step until after the
// callback.
std::vector<std::int64_t> SqliteStore::save(const StoreChanges &changes, const CommittedKeys &committed)
{
    const std::shared_ptr<SqliteConnection> connection = d->liveConnection();
    std::vector<std::int64_t> keys;
    keys.reserve(changes.inserted.size());
    std::lock_guard lock(connection->mutex);
    // Raised before anything is written, so a reader comparing the count before and after its work
    // notices a save that is still under way. A save that fails is counted too.
    ++d->saves;
    // Snapshots nobody holds any more are dropped first, so that no old rows are kept for them and
    // the deletes below can skip their lookups when none is left.
    std::erase_if(connection->snapshots, [](const auto &weak) { return weak.expired(); });
    // Declared before the transaction and so destroyed after it: the turn is given back only when
    // the transaction has ended, by an exception as well.
    const WalCheckpointer::WriterTurn turn(*connection->checkpointer);
    WriteTransaction transaction(connection->db);
    connection->judgeTriggers();
    const QStringList &searchColumns = connection->searchColumns;
    // The search index functions get their statements through this, from the same connection. The
    // return type is spelled out because a lambda would otherwise return the statement by value.
    const auto statementSource = [&connection](const QString &sql) -> SqliteStatement & {
        return connection->statement(sql);
    };
    // What other writers of the file left stale (the triggers mark their rows) is folded first, unless
    // it is much (a large save's marks waiting for the checkpointer's thread): marks this save's own
    // writes leave (when the file has triggers of others, all of them fire) are then taken away with the
    // index written straight.
    const std::int64_t saveLimit = searchIndexSaveLimit();
    const bool indexed = !searchColumns.isEmpty();
    const std::int64_t staleMarks = indexed ? countStaleMarks(statementSource, saveLimit) : 0;
    // True with no marks at all as well: it says that no backlog will be left, which writing the
    // index straight further down depends on.
    const bool foldsStaleRows = indexed && staleMarks < saveLimit;
    if (foldsStaleRows && staleMarks > 0)
        refreshSearchIndex(searchColumns, statementSource);
    std::vector<SearchIndexWrite> searchWrites;
    // The searched values of the record's attributes (all, or those listed) for the index.
    // Each entity's searched attributes, as their places among the searched columns by attribute index
    // (-1 for the others).
    std::vector<std::pair<const EntityDescription *, std::vector<int>>> searchedByEntity;
    // With attributes name, size, note and searched columns note, name the answer is {1, -1, 0}.
    // The list is built at an entity's first record and then found again. Adding another entity
    // may move the stored lists, so the reference is good only until the next call.
    const auto searchedColumnsOf = [&](const EntityDescription &entity) -> const std::vector<int> & {
        for (const auto &[known, columnOf] : searchedByEntity)
            if (known == &entity)
                return columnOf;
        std::vector<int> columnOf(entity.attributes().size(), -1);
        for (qsizetype column = 0; column < searchColumns.size(); ++column)
            if (const int index = entity.attributeIndex(searchColumns[column]); index >= 0)
                columnOf[static_cast<size_t>(index)] = static_cast<int>(column);
        return searchedByEntity.emplace_back(&entity, std::move(columnOf)).second;
    };
    // The searched values of the record's attributes (all, or those listed) for the index.
    const auto addSearchWrites =
        [&](const StoreRecord &record, std::int64_t key, const std::vector<int> *only) {
            const std::vector<int> &columnOf = searchedColumnsOf(record.entity());
            const auto add = [&](int index) {
                const int column = columnOf[static_cast<size_t>(index)];
                if (column < 0)
                    return;
                // A value that is not text is still written, as an empty optional, so that an
                // attribute set to null loses its old text in the index.
                const StoreValue value = record.value(index);
                searchWrites.push_back(
                    {key,
                     column,
                     value.kind() == StoreValue::Kind::text ? std::optional(value.toText()) : std::nullopt});
            };
            if (only) {
                for (const int index : *only)
                    add(index);
            } else {
                for (size_t index = 0; index < columnOf.size(); ++index)
                    add(static_cast<int>(index));
            }
        };
    // An estimate that saves reallocations, not a bound: 100 inserts with 3 searched columns and
    // 10 updates reserve 320 places.
    searchWrites.reserve(changes.inserted.size() * static_cast<size_t>(searchColumns.size())
                         + changes.updated.size() * 2);

    // Set up before the first insert and finished by rebuild() after the last delete, still inside
    // the transaction. Whether it is worth it is decided from the database and the number of
    // inserts.
    std::optional<DeferredRecordIndexes> deferredIndexes;
    if (DeferredRecordIndexes::pays(connection->db, changes.inserted.size()))
        deferredIndexes.emplace(connection->db);
    std::int64_t highestKey = 0;
    if (!changes.inserted.empty()) {
        // Kept prepared: parsing it costs a save of one record more than running it.
        SqliteStatement &highest = connection->statement(
            u"SELECT max((SELECT highest FROM record_keys), coalesce((SELECT max(pk) FROM records), 0))"_s);
        // The larger of the recorded highest key and the largest key in the table counts. If 12
        // was given and the rows 10 to 12 were deleted since, the table says 9 but the next record
        // gets 13. The coalesce is needed for an empty table, whose NULL would make the whole
        // maximum NULL.
        highestKey = highest.step() ? highest.int64(0) : 0;
        highest.reset();
    }
    {
        // Each entity's statement is looked up once: its text is long to hash for every row.
        std::vector<std::pair<const EntityDescription *, SqliteStatement *>> inserts;
        InsertRows rows(changes.inserted);
        for (const StoreRecord *record : changes.inserted) {
            const EntityDescription &entity = record->entity();
            auto known = std::ranges::find(inserts, &entity, [](const auto &pair) { return pair.first; });
            if (known == inserts.end())
                known = inserts.insert(inserts.end(),
                                       {&entity, &connection->statement(connection->insertSql(entity))});
            SqliteStatement &insert = *known->second;
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes before the bindings of each row.
            insert.reset();
            insert.bind(1, ++highestKey);
            // Asked once per record, in the order of changes.inserted, which the rows were built
            // from. Skipping a record in this loop without calling it would pair later records
            // with the wrong cells.
            const std::vector<StorageCell> &cells = rows.next();
            // Parameter 1 is the primary key, so cell 0 goes to parameter 2.
            for (size_t i = 0; i < cells.size(); ++i)
                insert.bind(static_cast<int>(i) + 2, cells[i]);
            insert.step();
            keys.push_back(highestKey);
            addSearchWrites(*record, highestKey, nullptr);
        }
        for (const auto &[entity, insert] : inserts)
            insert->reset();
    }
    // Written in the same transaction as the rows, so the recorded key and the records it covers
    // are committed together.
    if (!changes.inserted.empty()) {
        SqliteStatement &update = connection->statement(u"UPDATE record_keys SET highest = ?"_s);
        update.bind(1, highestKey);
        update.step();
    }

    // In the order of the rows, so that neighbours share their pages; one statement per set of changed
    // attributes.
    std::vector<const StoreChanges::Update *> updates;
    // An update without changed attributes is left out, as its statement would have nothing after
    // SET.
    updates.reserve(changes.updated.size());
    for (const StoreChanges::Update &update : changes.updated)
        if (!update.changedAttributes.empty())
            updates.push_back(&update);
    std::ranges::sort(updates, {}, [](const StoreChanges::Update *u) { return u->record->primaryKey(); });

    // Saves change few sets of attributes: they are told apart by a look along the list.
    struct UpdateShape {
        const EntityDescription *entity;
        // Points into the changes of the first update with this shape, which outlive the list. The
        // order counts in the comparison: {1, 3} and {3, 1} are two shapes with a statement each,
        // since the values are bound in list order.
        const std::vector<int> *changedAttributes;
        SqliteStatement *statement;
    };

    std::vector<UpdateShape> shapes;
    for (const StoreChanges::Update *update : updates) {
        const EntityDescription &entity = update->record->entity();
        const std::int64_t key = update->record->primaryKey();
        // Must come before the UPDATE runs, while the row still holds the values that living
        // snapshots may ask for.
        keepForSnapshots(*connection, key, entity, &update->changedAttributes);
        auto shape = std::ranges::find_if(shapes, [&](const UpdateShape &candidate) {
            return candidate.entity == &entity && *candidate.changedAttributes == update->changedAttributes;
        });
        if (shape == shapes.end()) {
            QStringList assignments;
            for (const int index : update->changedAttributes)
                assignments.append(quotedIdentifier(entity.attributes()[static_cast<size_t>(index)].name)
                                   + u" = ?"_s);
            shapes.push_back({&entity,
                              &update->changedAttributes,
                              &connection->statement(u"UPDATE records SET "_s + assignments.join(u", "_s)
                                                     + u" WHERE pk = ?"_s)});
            // The push_back may have moved the list, so the iterator is taken anew.
            shape = shapes.end() - 1;
        }
        SqliteStatement *statement = shape->statement;
        statement->reset();
        // The values take the first parameters and the key the one after them: for changed
        // attributes {2, 5} and key 40, parameters 1 and 2 are the values and 3 is 40.
        int parameter = 1;
        for (const int index : update->changedAttributes)
            statement->bind(parameter++,
                            toStorageValue(entity.attributes()[static_cast<size_t>(index)].type,
                                           update->record->value(index)));
        statement->bind(parameter, key);
        statement->step();
        addSearchWrites(*update->record, key, &update->changedAttributes);
    }
    for (const UpdateShape &shape : shapes)
        shape.statement->reset();

    if (!changes.deleted.empty()) {
        // The old rows are kept in a pass of their own before any is deleted. A delete brings only
        // a key, so the entity is read from the row first. A key without a row, or with an entity
        // the model does not know, has nothing kept.
        for (const std::int64_t key : changes.deleted) {
            if (connection->snapshots.empty())
                break;
            SqliteStatement &entityOf = connection->statement(u"SELECT entity FROM records WHERE pk = ?"_s);
            entityOf.bind(1, key);
            const EntityDescription *entity = entityOf.step() ? d->model->entity(entityOf.text(0)) : nullptr;
            entityOf.reset();
            if (entity)
                keepForSnapshots(*connection, key, *entity, nullptr);
        }
        SqliteStatement &statement = connection->statement(u"DELETE FROM records WHERE pk = ?"_s);
        for (const std::int64_t key : changes.deleted) {
            statement.reset();
            statement.bind(1, key);
            statement.step();
            // Every searched column is cleared, whatever the record's entity, which needs no
            // lookup of the attributes it had.
            for (qsizetype column = 0; column < searchColumns.size(); ++column)
                searchWrites.push_back({key, static_cast<int>(column), std::nullopt});
        }
        statement.reset();
    }

    if (deferredIndexes)
        deferredIndexes->rebuild();
    // Noted now because the list is moved away when the index is written straight.
    const bool wroteSearchIndex = !searchWrites.empty();
    // Both conditions matter: the backlog was folded, and this save's own writes are few. They are
    // counted per column, so 100 inserts with 3 searched attributes make 300. Otherwise the rows
    // are only marked, and the checkpointer is asked to fold them after the commit.
    const bool writesStraight = foldsStaleRows && static_cast<std::int64_t>(searchWrites.size()) < saveLimit;
    if (writesStraight)
        writeSearchIndex(searchColumns, std::move(searchWrites), statementSource);
    else
        markSearchIndexStale(searchColumns, searchWrites, statementSource);
    transaction.commit();
    // The rows marked stale are folded in, and the index's new segments merged, once the saves pause.
    if (!writesStraight && indexed)
        connection->checkpointer->requestFold();
    else if (wroteSearchIndex)
        connection->checkpointer->requestMerge();
    // Called even when nothing was inserted, then with an empty list. The changes are already
    // committed, so an exception thrown by the callback reaches the caller of save() without
    // undoing them.
    if (committed)
        committed(keys);
    return keys;
}
