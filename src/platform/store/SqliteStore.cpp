#include "platform/store/SqliteStore.h"

#include "foundation/ZqLogger.h"
#include "platform/store/CoreDataError.h"
#include "platform/store/LazyValueSource.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqlPredicateCompiler.h"
#include "platform/store/SqliteDatabase.h"
#include "platform/store/SqliteFileCheck.h"
#include "platform/store/SqliteFunctions.h"
#include "platform/store/SqliteSchema.h"
#include "platform/store/StorageValue.h"
#include "platform/store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace
{

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// The attribute's value from a column in its storage form; NULL gives nil, or the default of a scalar.
StoreValue readColumn(const SqliteStatement &statement, int column, const AttributeDescription &attribute)
{
    if (statement.isNull(column))
        return isScalar(attribute.type) ? attribute.defaultValue : StoreValue();
    switch (attribute.type) {
    case AttributeType::text:
        return statement.text(column);
    case AttributeType::data:
        return statement.blob(column);
    case AttributeType::decimal: {
        const std::optional<Decimal> decimal = Decimal::fromString(statement.text(column));
        if (!decimal)
            zqLogWarning(u"#store a decimal column holds no number; read as nil: "_s + attribute.name);
        return decimal ? StoreValue(*decimal) : StoreValue();
    }
    case AttributeType::date: {
        const double seconds = statement.real(column);
        return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
    }
    case AttributeType::boolean:
    case AttributeType::optionalBoolean:
        return statement.int64(column) != 0;
    case AttributeType::integer16:
    case AttributeType::integer64:
        return statement.int64(column);
    case AttributeType::float32:
        return statement.real(column);
    case AttributeType::number:
        return statement.value(column);
    }
    return {};
}

// Which result column holds each attribute of an entity (-1: a large value left for later).
struct EntityLayout {
    const EntityDescription *entity = nullptr;
    QByteArray name;
    std::vector<int> columns;
};

struct SelectLayout {
    QStringList columnNames; // after pk and entity
    std::vector<EntityLayout> entities;
};

SelectLayout selectLayout(const QList<const EntityDescription *> &entities)
{
    SelectLayout layout;
    QHash<QString, int> columnIndex;
    for (const EntityDescription *entity : entities) {
        EntityLayout entry{entity, entity->name().toUtf8(), {}};
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (attribute.loadsOnRead) {
                entry.columns.push_back(-1);
                continue;
            }
            auto found = columnIndex.constFind(attribute.name);
            if (found == columnIndex.cend()) {
                found = columnIndex.insert(attribute.name, static_cast<int>(layout.columnNames.size()) + 2);
                layout.columnNames.append(attribute.name);
            }
            entry.columns.push_back(*found);
        }
        layout.entities.push_back(std::move(entry));
    }
    return layout;
}

} // namespace

class SnapshotColumnReader;

// The connection and everything used under its lock; records reach it weakly, for their large values.
struct SqliteConnection {
    SqliteConnection(const QString &path, bool create)
        : db(path, create)
    {
    }

    // Only at the start of an operation: no statement of the cache is in use then.
    void trimStatements()
    {
        if (statements.size() > 256)
            statements.clear(); // predicates vary with search texts; keep the cache bounded
    }

    SqliteStatement &statement(const QString &sql)
    {
        auto found = statements.find(sql);
        if (found == statements.end()) {
            found = statements.emplace(sql, std::make_unique<SqliteStatement>(db.handle(), sql)).first;
        }
        found->second->reset();
        return *found->second;
    }

    // Recursive: writing a record may read one of its large values through the same connection.
    std::recursive_mutex mutex;
    SqliteDatabase db;

    // The INSERT of an entity's rows, made once: a save of many records would build it per record.
    const QString &insertSql(const EntityDescription &entity)
    {
        auto found = insertStatements.constFind(&entity);
        if (found == insertStatements.cend()) {
            QStringList columns{u"pk"_s, u"entity"_s};
            QStringList placeholders{u"?"_s, u"?"_s};
            for (const AttributeDescription &attribute : entity.attributes()) {
                columns.append(quoted(attribute.name));
                placeholders.append(u"?"_s);
            }
            found = insertStatements.insert(&entity,
                                            u"INSERT INTO records ("_s + columns.join(u", "_s)
                                                + u") VALUES ("_s + placeholders.join(u", "_s) + u')');
        }
        return *found;
    }

    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> statements;
    QHash<const EntityDescription *, QString> insertStatements;
    std::shared_ptr<const LazyValueSource> lazySource;
    // The snapshots whose records may still read large values; pruned as they go.
    std::vector<std::weak_ptr<SnapshotColumnReader>> snapshots;

    void addSnapshot(const std::shared_ptr<SnapshotColumnReader> &snapshot)
    {
        if (snapshots.size() >= 64 && snapshots.size() == snapshots.capacity())
            std::erase_if(snapshots, [](const auto &weak) { return weak.expired(); });
        snapshots.push_back(snapshot);
    }
};

namespace
{

class LazyColumnReader : public LazyValueSource
{
public:
    explicit LazyColumnReader(std::weak_ptr<SqliteConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    StoreValue loadValue(std::int64_t primaryKey,
                         const EntityDescription &entity,
                         int attributeIndex) const override
    {
        const AttributeDescription &attribute = entity.attributes()[static_cast<size_t>(attributeIndex)];
        const std::shared_ptr<SqliteConnection> connection = m_connection.lock();
        if (!connection)
            throw StoreError(StoreError::Case::storeClosed,
                             u"'"_s + attribute.name + u"' cannot be read: its store was closed"_s);
        std::lock_guard lock(connection->mutex);
        SqliteStatement &statement =
            connection->statement(u"SELECT "_s + quoted(attribute.name) + u" FROM records WHERE pk = ?"_s);
        statement.bind(1, primaryKey);
        const StoreValue value = statement.step() ? readColumn(statement, 0, attribute) : StoreValue();
        statement.reset();
        return value;
    }

private:
    std::weak_ptr<SqliteConnection> m_connection;
};

} // namespace

// The large values of rows as they were when their records were read: read from the row while it is
// unchanged, and from what the store kept for the snapshot once a save changed or deleted the row.
class SnapshotColumnReader : public LazyValueSource
{
public:
    SnapshotColumnReader(std::weak_ptr<SqliteConnection> connection, std::vector<std::int64_t> primaryKeys)
        : m_connection(std::move(connection))
        , m_primaryKeys(std::move(primaryKeys))
    {
        std::ranges::sort(m_primaryKeys);
    }

    StoreValue loadValue(std::int64_t primaryKey,
                         const EntityDescription &entity,
                         int attributeIndex) const override
    {
        const LazyColumnReader row(m_connection);
        const std::shared_ptr<SqliteConnection> connection = m_connection.lock();
        if (!connection)
            return row.loadValue(primaryKey, entity, attributeIndex); // tells that the store was closed
        // One lock for looking and reading: a save cannot change the row in between.
        std::lock_guard lock(connection->mutex);
        const auto kept = m_kept.find({primaryKey, attributeIndex});
        if (kept != m_kept.end())
            return kept->second;
        return row.loadValue(primaryKey, entity, attributeIndex);
    }

    // Under the connection's lock, before the row changes.
    bool covers(std::int64_t primaryKey) const
    {
        return std::ranges::binary_search(m_primaryKeys, primaryKey);
    }

    bool keeps(std::int64_t primaryKey, int attributeIndex) const
    {
        return m_kept.contains({primaryKey, attributeIndex});
    }

    void keep(std::int64_t primaryKey, int attributeIndex, const StoreValue &value)
    {
        m_kept.emplace(std::pair{primaryKey, attributeIndex}, value);
    }

private:
    std::weak_ptr<SqliteConnection> m_connection;
    std::vector<std::int64_t> m_primaryKeys;
    std::map<std::pair<std::int64_t, int>, StoreValue> m_kept; // guarded by the connection's lock
};

SqliteStore::SqliteStore(const QString &path, std::shared_ptr<const ModelDescription> model)
    : m_path(path)
    , m_model(std::move(model))
{
    checkExistingStoreFile(path);
    const bool created = !QFileInfo::exists(path);
    try {
        m_connection = std::make_shared<SqliteConnection>(path, true);
        sqlite3 *db = m_connection->db.handle();
        registerStoreFunctions(db);
        sqlite3_busy_timeout(db, 5000);
        // Reading the layout first: a file of another version is refused before anything is written.
        prepareStoreSchema(m_connection->db, *m_model);
        // Readers on the main thread never wait for a writer; WAL lets them see the last commit meanwhile.
        m_connection->db.execute(u"PRAGMA journal_mode = WAL"_s);
        m_connection->db.execute(u"PRAGMA synchronous = NORMAL"_s);
        // A library of 100,000 documents is some 100 MB; reading its rows through the default 2 MB page
        // cache turns every list fetch into system calls. Memory-mapped reads avoid copying the pages.
        m_connection->db.execute(u"PRAGMA cache_size = -32768"_s);
        m_connection->db.execute(u"PRAGMA mmap_size = 268435456"_s);
    } catch (const StoreError &error) {
        m_connection.reset();
        if (created)
            QFile::remove(path);
        throw CoreDataError(CoreDataError::Case::problemsWithStore, error.detail());
    } catch (const CoreDataError &) {
        m_connection.reset();
        if (created)
            QFile::remove(path);
        throw;
    }
    if (created)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_connection->lazySource = std::make_shared<LazyColumnReader>(m_connection);
}

SqliteStore::~SqliteStore() = default;

std::shared_ptr<SqliteConnection> SqliteStore::liveConnection() const
{
    std::lock_guard guard(m_connectionLock);
    if (!m_connection)
        throw StoreError(StoreError::Case::storeClosed, u"the store was removed"_s);
    return m_connection;
}

void SqliteStore::removeFromCoordinator()
{
    std::shared_ptr<SqliteConnection> connection;
    {
        std::lock_guard guard(m_connectionLock);
        m_removed = true;
        connection = std::move(m_connection);
    }
    // Operations under way hold their own reference; the last one to finish closes the database.
}

namespace
{

struct CompiledFetch {
    QString sql;
    QList<StoreValue> bindings;
    SelectLayout layout;
};

QString entityCondition(const FetchRequest &request,
                        const EntityDescription &entity,
                        const ModelDescription &model,
                        QList<StoreValue> &bindings,
                        QList<const EntityDescription *> &entities)
{
    entities = request.includesSubentities ? entity.subtree() : QList<const EntityDescription *>{&entity};
    if (entities.size() == model.entities().size())
        return u"1"_s;
    QStringList placeholders;
    for (const EntityDescription *e : std::as_const(entities)) {
        placeholders.append(u"?"_s);
        bindings.append(e->name());
    }
    return u"entity IN ("_s + placeholders.join(u", "_s) + u')';
}

QString whereClause(const FetchRequest &request,
                    const ModelDescription &model,
                    QList<StoreValue> &bindings,
                    QList<const EntityDescription *> &entities)
{
    const EntityDescription &entity = model.requireEntity(request.entityName);
    QString where = entityCondition(request, entity, model, bindings, entities);
    if (request.predicate) {
        const SqlCondition condition = compileSqlCondition(*request.predicate, entity);
        where += u" AND ("_s + condition.sql + u')';
        bindings.append(condition.bindings);
    }
    return where;
}

CompiledFetch compileFetch(const FetchRequest &request, const ModelDescription &model)
{
    CompiledFetch fetch;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(request, model, fetch.bindings, entities);
    const EntityDescription &entity = model.requireEntity(request.entityName);
    fetch.layout = selectLayout(entities);

    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        if (!entity.attribute(sort.key)) {
            if (entity.isComputedKey(sort.key))
                throw StoreError(StoreError::Case::computedKeyInSql,
                                 u"Sort key '"_s + sort.key + u"' is computed in memory"_s);
            throw StoreError(StoreError::Case::unknownKey,
                             u"Key '"_s + sort.key + u"' is not supported by entity '"_s + entity.name()
                                 + u"'"_s);
        }
        QString term = quoted(sort.key);
        if (sort.comparison == SortDescriptor::Comparison::localizedCaseInsensitive)
            term += u" COLLATE DKLOCALIZED"_s;
        order.append(term + (sort.ascending ? u" ASC"_s : u" DESC"_s));
    }
    order.append(u"pk"_s);

    QStringList columns{u"pk"_s, u"entity"_s};
    for (const QString &name : std::as_const(fetch.layout.columnNames))
        columns.append(quoted(name));
    fetch.sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM records WHERE "_s + where + u" ORDER BY "_s
                + order.join(u", "_s);
    if (request.fetchLimit > 0)
        fetch.sql += u" LIMIT "_s + QString::number(request.fetchLimit);
    return fetch;
}

void bindAll(SqliteStatement &statement, const QList<StoreValue> &bindings)
{
    for (qsizetype i = 0; i < bindings.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, bindings[i]);
}

// Texts that repeat from row to row (a contact, a currency, a category) are decoded once per fetch and
// shared between the records, as QString shares its data. A column whose texts mostly differ (ids,
// titles) is no longer looked up once that shows.
class SharedTexts
{
public:
    explicit SharedTexts(qsizetype columnCount)
        : m_columns(static_cast<size_t>(columnCount))
    {
    }

    QString text(const SqliteStatement &statement, int column)
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), column));
        const int size = sqlite3_column_bytes(statement.handle(), column);
        Column &cache = m_columns[static_cast<size_t>(column)];
        if (cache.off || size > maxLength)
            return QString::fromUtf8(data, size);
        const std::string_view bytes(data ? data : "", static_cast<size_t>(size));
        ++cache.lookups;
        const auto found = cache.texts.find(bytes);
        if (found != cache.texts.end()) {
            ++cache.hits;
            return found->second;
        }
        QString text = QString::fromUtf8(data, size);
        if (cache.lookups >= judgedAfter && cache.hits * 2 < cache.lookups) {
            cache.off = true;
            cache.texts = {};
        } else if (cache.texts.size() < maxEntries) {
            cache.texts.emplace(std::string(bytes), text);
        }
        return text;
    }

private:
    static constexpr int maxLength = 64;
    static constexpr int judgedAfter = 4096;
    static constexpr size_t maxEntries = 4096;

    struct BytesHash {
        using is_transparent = void;

        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };

    struct Column {
        std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> texts;
        int lookups = 0;
        int hits = 0;
        bool off = false;
    };

    std::vector<Column> m_columns;
};

void readRows(SqliteStatement &statement,
              const SelectLayout &layout,
              const std::shared_ptr<const ModelDescription> &model,
              const std::shared_ptr<const LazyValueSource> &lazySource,
              std::vector<StoreRecord> &records)
{
    // One record per entity is filled row after row and copied out: a copy holds exactly its values,
    // while the filled record keeps its lists' room for the next row.
    std::vector<std::optional<StoreRecord>> scratch(layout.entities.size());
    SharedTexts texts(layout.columnNames.size() + 2);
    while (statement.step()) {
        const auto *nameData = reinterpret_cast<const char *>(sqlite3_column_text(statement.handle(), 1));
        const std::string_view name(nameData ? nameData : "",
                                    static_cast<size_t>(sqlite3_column_bytes(statement.handle(), 1)));
        const EntityLayout *entry = nullptr;
        for (const EntityLayout &candidate : layout.entities) {
            if (std::string_view(candidate.name.constData(), static_cast<size_t>(candidate.name.size()))
                == name) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) {
            // Rows of entities that the model no longer has are skipped, not guessed at.
            zqLogWarning(u"#store skipped a row of an unknown entity"_s);
            continue;
        }
        std::optional<StoreRecord> &filled = scratch[static_cast<size_t>(entry - layout.entities.data())];
        if (!filled)
            filled.emplace(model, *entry->entity, StoreRecord::StoredRow{statement.int64(0)});
        else
            filled->setPrimaryKey(statement.int64(0));
        StoreRecord &record = *filled;
        const auto &attributes = entry->entity->attributes();
        for (size_t i = 0; i < attributes.size(); ++i) {
            const int column = entry->columns[i];
            if (column < 0)
                record.setUnloaded(static_cast<int>(i), lazySource);
            else if (attributes[i].type == AttributeType::text && !statement.isNull(column))
                record.setLoadedValue(static_cast<int>(i), texts.text(statement, column));
            else if (!statement.isNull(column) || isScalar(attributes[i].type))
                record.setLoadedValue(static_cast<int>(i), readColumn(statement, column, attributes[i]));
            else
                record.setLoadedValue(static_cast<int>(i), StoreValue()); // the last row's value goes
        }
        records.push_back(record);
    }
}

} // namespace

namespace
{

// Under the connection's lock, right after the rows were read: no save comes in between.
void makeSnapshots(const std::shared_ptr<SqliteConnection> &connection,
                   std::vector<StoreRecord>::iterator begin,
                   std::vector<StoreRecord>::iterator end)
{
    std::vector<std::int64_t> primaryKeys;
    for (auto record = begin; record != end; ++record)
        if (record->hasUnloadedValues())
            primaryKeys.push_back(record->primaryKey());
    if (primaryKeys.empty())
        return;
    auto snapshot = std::make_shared<SnapshotColumnReader>(connection, std::move(primaryKeys));
    connection->addSnapshot(snapshot);
    for (auto record = begin; record != end; ++record)
        record->rebindUnloaded(snapshot);
}

} // namespace

std::vector<StoreRecord> SqliteStore::fetch(const FetchRequest &request, LargeValues largeValues) const
{
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    const CompiledFetch fetch = compileFetch(request, *m_model);
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(fetch.sql);
    bindAll(statement, fetch.bindings);
    std::vector<StoreRecord> records;
    readRows(statement, fetch.layout, m_model, connection->lazySource, records);
    statement.reset();
    if (largeValues == LargeValues::snapshot)
        makeSnapshots(connection, records.begin(), records.end());
    return records;
}

void SqliteStore::makeSnapshot(StoreRecord &record) const
{
    if (!record.hasUnloadedValues() || record.primaryKey() == 0)
        return;
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    std::lock_guard lock(connection->mutex);
    auto snapshot =
        std::make_shared<SnapshotColumnReader>(connection, std::vector<std::int64_t>{record.primaryKey()});
    connection->addSnapshot(snapshot);
    record.rebindUnloaded(std::move(snapshot));
}

std::int64_t SqliteStore::count(const FetchRequest &request) const
{
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    QList<StoreValue> bindings;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(request, *m_model, bindings, entities);
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(u"SELECT count(*) FROM records WHERE "_s + where);
    bindAll(statement, bindings);
    const std::int64_t result = statement.step() ? statement.int64(0) : 0;
    statement.reset();
    return result;
}

QList<QHash<QString, StoreValue>> SqliteStore::fetchValues(const FetchRequest &request,
                                                           const ValueQuery &query) const
{
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    const EntityDescription &entity = m_model->requireEntity(request.entityName);
    QList<const AttributeDescription *> attributes;
    QStringList columns;
    for (const QString &property : query.properties) {
        const AttributeDescription *attribute = entity.attribute(property);
        if (!attribute)
            throw StoreError(entity.isComputedKey(property) ? StoreError::Case::computedKeyInSql
                                                            : StoreError::Case::unknownKey,
                             u"Key '"_s + property + u"' cannot be fetched from entity '"_s + entity.name()
                                 + u"'"_s);
        attributes.append(attribute);
        columns.append(quoted(property));
    }
    if (columns.isEmpty())
        throw StoreError(StoreError::Case::unknownKey, u"A value fetch needs at least one property"_s);

    QList<StoreValue> bindings;
    QList<const EntityDescription *> entities;
    const QString where = whereClause(request, *m_model, bindings, entities);
    QString sql = u"SELECT "_s + (query.distinct && !query.countPerGroup ? u"DISTINCT "_s : QString())
                  + columns.join(u", "_s) + (query.countPerGroup ? u", count(*)"_s : QString())
                  + u" FROM records WHERE "_s + where;
    if (query.countPerGroup)
        sql += u" GROUP BY "_s + columns.join(u", "_s);
    QStringList order;
    for (const SortDescriptor &sort : request.sortDescriptors) {
        if (!entity.attribute(sort.key))
            throw StoreError(StoreError::Case::unknownKey, u"Sort key '"_s + sort.key + u"' is not stored"_s);
        order.append(quoted(sort.key)
                     + (sort.comparison == SortDescriptor::Comparison::localizedCaseInsensitive
                            ? u" COLLATE DKLOCALIZED"_s
                            : QString())
                     + (sort.ascending ? u" ASC"_s : u" DESC"_s));
    }
    if (!order.isEmpty())
        sql += u" ORDER BY "_s + order.join(u", "_s);
    if (request.fetchLimit > 0)
        sql += u" LIMIT "_s + QString::number(request.fetchLimit);

    QList<QHash<QString, StoreValue>> rows;
    std::lock_guard lock(connection->mutex);
    connection->trimStatements();
    SqliteStatement &statement = connection->statement(sql);
    bindAll(statement, bindings);
    while (statement.step()) {
        QHash<QString, StoreValue> row;
        for (qsizetype i = 0; i < attributes.size(); ++i)
            row.insert(attributes[i]->name, readColumn(statement, static_cast<int>(i), *attributes[i]));
        if (query.countPerGroup)
            row.insert(u"count"_s, statement.int64(static_cast<int>(attributes.size())));
        rows.append(std::move(row));
    }
    statement.reset();
    return rows;
}

std::vector<StoreRecord> SqliteStore::fetchByPrimaryKeys(const std::vector<std::int64_t> &primaryKeys,
                                                         LargeValues largeValues) const
{
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    const SelectLayout layout = selectLayout(m_model->entities());
    QStringList columns{u"pk"_s, u"entity"_s};
    for (const QString &name : layout.columnNames)
        columns.append(quoted(name));
    const QString select = u"SELECT "_s + columns.join(u", "_s) + u" FROM records WHERE pk = ?"_s;

    std::vector<StoreRecord> records;
    records.reserve(primaryKeys.size());
    std::lock_guard lock(connection->mutex);
    SqliteStatement &statement = connection->statement(select);
    for (const std::int64_t key : primaryKeys) {
        statement.reset();
        statement.bind(1, key);
        readRows(statement, layout, m_model, connection->lazySource, records);
    }
    statement.reset();
    if (largeValues == LargeValues::snapshot)
        makeSnapshots(connection, records.begin(), records.end());
    return records;
}

namespace
{

// Rolls the transaction back unless commit() ran.
class WriteTransaction
{
public:
    explicit WriteTransaction(SqliteDatabase &db)
        : m_db(db)
    {
        m_db.execute(u"BEGIN IMMEDIATE"_s);
    }

    ~WriteTransaction()
    {
        if (!m_committed)
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit()
    {
        m_db.execute(u"COMMIT"_s);
        m_committed = true;
    }

private:
    SqliteDatabase &m_db;
    bool m_committed = false;
};

} // namespace

namespace
{

// Before a save changes or deletes the row: the snapshots that hold it keep the large values they have
// not read yet (all of them for a deletion, else those in `changing`), as they were.
void keepForSnapshots(SqliteConnection &connection,
                      std::int64_t primaryKey,
                      const EntityDescription &entity,
                      const std::vector<int> *changing)
{
    std::vector<std::shared_ptr<SnapshotColumnReader>> holders;
    for (const std::weak_ptr<SnapshotColumnReader> &weak : connection.snapshots)
        if (std::shared_ptr<SnapshotColumnReader> snapshot = weak.lock();
            snapshot && snapshot->covers(primaryKey))
            holders.push_back(std::move(snapshot));
    if (holders.empty())
        return;
    const auto &attributes = entity.attributes();
    for (size_t i = 0; i < attributes.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!attributes[i].loadsOnRead
            || (changing && std::ranges::find(*changing, index) == changing->end()))
            continue;
        std::optional<StoreValue> old;
        for (const std::shared_ptr<SnapshotColumnReader> &snapshot : holders) {
            if (snapshot->keeps(primaryKey, index))
                continue;
            if (!old)
                old = connection.lazySource->loadValue(primaryKey, entity, index);
            snapshot->keep(primaryKey, index, *old);
        }
    }
}

} // namespace

std::vector<std::int64_t> SqliteStore::save(const StoreChanges &changes, const CommittedKeys &committed)
{
    const std::shared_ptr<SqliteConnection> connection = liveConnection();
    std::vector<std::int64_t> keys;
    keys.reserve(changes.inserted.size());
    std::lock_guard lock(connection->mutex);
    std::erase_if(connection->snapshots, [](const auto &weak) { return weak.expired(); });
    WriteTransaction transaction(connection->db);

    std::int64_t highestKey = 0;
    if (!changes.inserted.empty())
        highestKey = connection->db.queryInt(
            u"SELECT max((SELECT highest FROM record_keys), coalesce((SELECT max(pk) FROM records), 0))"_s);
    for (const StoreRecord *record : changes.inserted) {
        const EntityDescription &entity = record->entity();
        SqliteStatement &insert = connection->statement(connection->insertSql(entity));
        insert.bind(1, ++highestKey);
        insert.bind(2, entity.name());
        const auto &attributes = entity.attributes();
        for (size_t i = 0; i < attributes.size(); ++i)
            insert.bind(static_cast<int>(i) + 3,
                        toStorageValue(attributes[i].type, record->value(static_cast<int>(i))));
        insert.step();
        keys.push_back(highestKey);
    }
    if (!changes.inserted.empty()) {
        SqliteStatement &update = connection->statement(u"UPDATE record_keys SET highest = ?"_s);
        update.bind(1, highestKey);
        update.step();
    }

    for (const StoreChanges::Update &update : changes.updated) {
        if (update.changedAttributes.empty())
            continue;
        const EntityDescription &entity = update.record->entity();
        keepForSnapshots(*connection, update.record->primaryKey(), entity, &update.changedAttributes);
        QStringList assignments;
        for (const int index : update.changedAttributes)
            assignments.append(quoted(entity.attributes()[static_cast<size_t>(index)].name) + u" = ?"_s);
        SqliteStatement &statement =
            connection->statement(u"UPDATE records SET "_s + assignments.join(u", "_s) + u" WHERE pk = ?"_s);
        int parameter = 1;
        for (const int index : update.changedAttributes)
            statement.bind(parameter++,
                           toStorageValue(entity.attributes()[static_cast<size_t>(index)].type,
                                          update.record->value(index)));
        statement.bind(parameter, update.record->primaryKey());
        statement.step();
    }

    if (!changes.deleted.empty()) {
        for (const std::int64_t key : changes.deleted) {
            if (connection->snapshots.empty())
                break;
            SqliteStatement &entityOf = connection->statement(u"SELECT entity FROM records WHERE pk = ?"_s);
            entityOf.bind(1, key);
            const EntityDescription *entity = entityOf.step() ? m_model->entity(entityOf.text(0)) : nullptr;
            entityOf.reset();
            if (entity)
                keepForSnapshots(*connection, key, *entity, nullptr);
        }
        SqliteStatement &statement = connection->statement(u"DELETE FROM records WHERE pk = ?"_s);
        for (const std::int64_t key : changes.deleted) {
            statement.reset();
            statement.bind(1, key);
            statement.step();
        }
    }

    transaction.commit();
    if (committed)
        committed(keys);
    return keys;
}
