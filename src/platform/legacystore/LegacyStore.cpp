// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/legacystore/LegacyStore.h"

#include "foundation/ZqLogger.h"
#include "platform/legacystore/LegacyStoreError.h"
#include "platform/store/SqlIdentifier.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace
{

// Reads objects, relationships and dates out of an SQLite object store in which an entity has a
// number and shares the table of its topmost super entity. The LegacyStore constructor opens the
// database or a temporary copy, loads the entity rows and notes the columns of the tables it
// finds; later queries look the entity up there and narrow their rows by Z_ENT. A LegacyObject
// answers from values copied out of its row. Column choices, object layouts and whole relations
// are worked out on first use and kept, even by const methods and without a lock, so calls must
// not overlap between threads.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct EntityRow {
    int number = 0;
    // 0 for an entity at the top; a NULL in Z_SUPER reads as 0 too.
    int super = 0;
    QString name;
};

// Copies the value out, so the result outlives the next step of the statement. SQL NULL becomes an
// invalid QVariant, which toOne() and dateValue() take as no value.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return {};
    }
}

} // namespace

class LegacyStorePrivate
{
public:
    // Gives a null Statement when SQLite rejects the text, after logging why; callers test for it
    // before stepping. The constructor still reads the error code from the connection afterwards.
    Statement prepare(const QString &sql) const
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db.get(), text.constData(), int(text.size()), &statement, nullptr)
            != SQLITE_OK) {
            zqLogWarning(u"#migration old store query failed: "_s
                         + QString::fromUtf8(sqlite3_errmsg(db.get())));
            sqlite3_finalize(statement);
            return nullptr;
        }
        return Statement(statement);
    }

    QStringList tableColumns(const QString &table) const
    {
        QStringList columns;
        Statement statement = prepare(u"PRAGMA table_info("_s + quotedIdentifier(table) + u')');
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            columns.append(columnValue(statement.get(), 1).toString());
        return columns;
    }

    bool hasTable(const QString &table) const
    {
        Statement statement = prepare(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
        if (!statement)
            return false;
        const QByteArray name = table.toUtf8();
        // The name is compared exactly, so callers pass it in capitals, as tableOf() builds it.
        sqlite3_bind_text(statement.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        return sqlite3_step(statement.get()) == SQLITE_ROW;
    }

    // The pointer leads into the map, which only the constructor fills, so it stays valid as long
    // as the store. Null for an unknown name.
    const EntityRow *entity(const QString &name) const
    {
        const auto found = entitiesByName.find(name);
        return found == entitiesByName.end() ? nullptr : &entities.at(found.value());
    }

    // Climbs to the topmost super entity and names the table after it: with Savings below Account,
    // both live in ZACCOUNT. A super number without a row ends the climb at the last entity found.
    QString tableOf(const EntityRow &entity) const
    {
        const EntityRow *root = &entity;
        // Bounded: a damaged entity table may hold a cycle of super entities.
        for (int depth = 0; root->super != 0 && depth < 64; ++depth) {
            const auto found = entities.find(root->super);
            if (found == entities.end())
                break;
            root = &found->second;
        }
        return u'Z' + root->name.toUpper();
    }

    // The entity's number and those of every entity below it.
    QList<int> entityNumbers(const EntityRow &entity) const
    {
        QList<int> numbers = {entity.number};
        // The list grows while it is walked, so children of children are reached too: 5 with
        // children 6 and 7, and 8 below 6, gives 5, 6, 7, 8. The contains() test keeps a cycle
        // from adding a number twice.
        for (qsizetype i = 0; i < numbers.size() && i < qsizetype(entities.size()); ++i)
            for (const auto &[number, row] : entities)
                if (row.super == numbers.at(i) && !numbers.contains(number))
                    numbers.append(number);
        return numbers;
    }

    // Restricts a shared table to this entity and those below it, for example "Z_ENT IN (5,6,7)".
    // The list is never empty, since the entity's own number is in it.
    QString entityFilter(const EntityRow &entity) const
    {
        QStringList numbers;
        for (int number : entityNumbers(entity))
            numbers.append(QString::number(number));
        return u"Z_ENT IN ("_s + numbers.join(u',') + u')';
    }

    // The column of an attribute in the entity's table. Sibling entities that declare the same name each
    // get a column of their own, numbered ("ZIBAN", "ZIBAN1"); the one this entity's rows fill is its own.
    std::optional<QString> columnFor(const EntityRow &entity, const QString &table, const QString &attribute)
    {
        const QString cacheKey = entity.name + u'.' + attribute;
        // A cached entry may hold no column: a failed search is remembered as well and not
        // repeated.
        if (const auto cached = columnCache.find(cacheKey); cached != columnCache.end())
            return cached.value();
        const QString base = u'Z' + attribute.toUpper();
        // Anchored at both ends, so for IBAN it takes ZIBAN and ZIBAN1 but not ZIBANOWNER.
        const QRegularExpression numbered(u"^"_s + QRegularExpression::escape(base) + u"[0-9]*$"_s);
        QStringList candidates;
        for (const QString &column : columnsByTable.value(table))
            if (numbered.match(column).hasMatch())
                candidates.append(column);
        std::optional<QString> chosen;
        if (candidates.size() == 1) {
            chosen = candidates.first();
        } else if (!candidates.isEmpty()) {
            // Starting below zero lets the first candidate win even when no row fills it.
            qint64 best = -1;
            for (const QString &candidate : candidates) {
                // COUNT of a column skips NULLs, so this is how many of the entity's rows hold a
                // value there. A query that fails counts as 0.
                Statement statement =
                    prepare(u"SELECT COUNT("_s + quotedIdentifier(candidate) + u") FROM "_s
                            + quotedIdentifier(table) + u" WHERE "_s + entityFilter(entity));
                const qint64 filled = statement && sqlite3_step(statement.get()) == SQLITE_ROW
                                          ? sqlite3_column_int64(statement.get(), 0)
                                          : 0;
                // The fullest column wins: with 0 values in ZIBAN and 12 in ZIBAN1 it is ZIBAN1.
                // On a tie the unnumbered name is preferred, so two empty columns give ZIBAN.
                if (filled > best || (filled == best && candidate == base)) {
                    best = filled;
                    chosen = candidate;
                }
            }
        }
        columnCache.insert(cacheKey, chosen);
        return chosen;
    }

    // Takes over the statement and reads the first column of its rows; a null statement gives an
    // empty list.
    std::vector<qint64> keys(Statement statement) const
    {
        std::vector<qint64> result;
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            result.push_back(sqlite3_column_int64(statement.get(), 0));
        return result;
    }

    SqliteHandle db;
    // Set only when the database had to be copied; the folder and the copy go when this object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> copyFolder;
    std::map<int, EntityRow> entities;
    QHash<QString, int> entitiesByName;
    // Holds only tables that exist, so a missing entry means the entity cannot be read;
    // hasEntity() tests exactly that.
    QHash<QString, QStringList> columnsByTable;
    QHash<QString, std::optional<QString>> columnCache;
    // Per entity: attribute name in capitals to column index, shared by the entity's objects.
    mutable QHash<QString, std::shared_ptr<const QHash<QString, int>>> objectLayouts;
    // Whole relations by name: from the key asked about to the keys it leads to, filled by the two
    // toMany methods.
    mutable QHash<QString, QMultiHash<qint64, qint64>> relationCache;
};

// Gives an invalid QVariant both for an attribute the layout lacks and for a NULL in the row.
QVariant LegacyObject::value(const QString &attribute) const
{
    if (!m_columns)
        return {};
    // Keyed by the attribute's name in capitals, as the columns spell it.
    const auto found = m_columns->find(attribute.toUpper());
    return found == m_columns->end() ? QVariant() : m_values.value(found.value());
}

// The column of a to-one relationship holds the other object's Z_PK. None when it is NULL, missing
// or not a number.
std::optional<qint64> LegacyObject::toOne(const QString &relationship) const
{
    const QVariant key = value(relationship);
    bool ok = false;
    const qint64 pk = key.toLongLong(&ok);
    if (!key.isValid() || !ok)
        return std::nullopt;
    return pk;
}

LegacyStore::LegacyStore(const QString &sqlitePath)
    : d(std::make_unique<LegacyStorePrivate>())
{
    QString openedPath = sqlitePath;
    QString uriQuery = u"mode=ro&immutable=1"_s;
    int openFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    // An immutable database would be read without the changes its log holds, or, where the old
    // application stopped within a write, with the half-written pages that its rollback journal undoes.
    // A copy of the database with its log opened read-only sees the logged changes; a copy with its
    // journal opened for writing is rolled back on the first read. Either way the old files stay as they
    // are (no shared-memory file, no checkpoint, no rollback in place).
    const bool log = QFileInfo::exists(sqlitePath + u"-wal"_s);
    // The size is 0 for a missing file too, so an absent or emptied journal does not cause a copy.
    const bool hotJournal = QFileInfo(sqlitePath + u"-journal"_s).size() > 0;
    if (log || hotJournal) {
        // With both files present the log is the one copied, and the copy is opened read-only.
        const QString companion = log ? u"-wal"_s : u"-journal"_s;
        d->copyFolder = std::make_unique<QTemporaryDir>();
        const QString copy = d->copyFolder->filePath(u"Database.sqlite"_s);
        if (!d->copyFolder->isValid() || !QFile::copy(sqlitePath, copy)
            || !QFile::copy(sqlitePath + companion, copy + companion))
            throw LegacyStoreError(LegacyStoreError::Case::notReadable);
        // Copies keep the old files' modes; the copy of a read-only file could not be rolled back.
        const QFileDevice::Permissions writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile::setPermissions(copy, writable);
        QFile::setPermissions(copy + companion, writable);
        openedPath = copy;
        uriQuery = log ? u"mode=ro"_s : QString();
        // Without SQLITE_OPEN_CREATE, opening for writing fails on a missing file instead of
        // making a new database.
        openFlags = (log ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI;
    }
    // Going through QUrl percent-encodes characters such as ? and # in the path, which would
    // otherwise cut the file name short in the URI.
    QUrl uri = QUrl::fromLocalFile(openedPath);
    if (!uriQuery.isEmpty())
        uri.setQuery(uriQuery);
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(uri.toEncoded().constData(), &db, openFlags, nullptr);
    // Taken over before the result is checked, as SQLite usually hands out a handle even when
    // opening fails, and that one must be closed too.
    d->db.reset(db);
    if (opened != SQLITE_OK) {
        zqLogWarning(u"#migration old store does not open: "_s + QString::fromUtf8(sqlite3_errstr(opened)));
        throw LegacyStoreError(LegacyStoreError::Case::notReadable);
    }
    // SQLite reads the file only when first needed, so a file that is no database opens without
    // error and fails here. NOTADB therefore counts as unreadable, and any other failure as a
    // database that is not an object store.
    Statement statement = d->prepare(u"SELECT Z_ENT, Z_NAME, Z_SUPER FROM Z_PRIMARYKEY"_s);
    if (!statement)
        throw LegacyStoreError(sqlite3_errcode(db) == SQLITE_NOTADB
                                   ? LegacyStoreError::Case::notReadable
                                   : LegacyStoreError::Case::notAnObjectStore);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        // The query gives the name second while EntityRow keeps it last, hence the column order 0,
        // 2, 1.
        EntityRow row{sqlite3_column_int(statement.get(), 0),
                      sqlite3_column_int(statement.get(), 2),
                      columnValue(statement.get(), 1).toString()};
        d->entitiesByName.insert(row.name, row.number);
        d->entities.emplace(row.number, row);
    }
    // Runs only once all entities are loaded, because tableOf() has to follow super entities that
    // may come later in the result. Entities that share a table look it up once.
    for (const auto &[number, row] : d->entities) {
        const QString table = d->tableOf(row);
        if (!d->columnsByTable.contains(table) && d->hasTable(table))
            d->columnsByTable.insert(table, d->tableColumns(table));
    }
    if (d->columnsByTable.isEmpty())
        throw LegacyStoreError(LegacyStoreError::Case::notAnObjectStore);
}

LegacyStore::~LegacyStore() = default;

bool LegacyStore::hasEntity(const QString &entity) const
{
    const EntityRow *row = d->entity(entity);
    return row && d->columnsByTable.contains(d->tableOf(*row));
}

// Keys in ascending order, with the objects of entities below this one included. Empty for an
// entity that is unknown or has no table.
std::vector<qint64> LegacyStore::objects(const QString &entity) const
{
    const EntityRow *row = d->entity(entity);
    if (!row || !hasEntity(entity))
        return {};
    return d->keys(d->prepare(u"SELECT Z_PK FROM "_s + quotedIdentifier(d->tableOf(*row)) + u" WHERE "_s
                              + d->entityFilter(*row) + u" ORDER BY Z_PK"_s));
}

std::optional<LegacyObject> LegacyStore::object(const QString &entity, qint64 pk) const
{
    const EntityRow *row = d->entity(entity);
    if (!row || !hasEntity(entity))
        return std::nullopt;
    const QString table = d->tableOf(*row);
    // Null on the first object of an entity; later ones share the layout made then, so the column
    // search is not repeated per object.
    std::shared_ptr<const QHash<QString, int>> layout = d->objectLayouts.value(entity);
    const QStringList &columns = d->columnsByTable[table];
    if (!layout) {
        // Every attribute name the table could hold for this entity, resolved once.
        auto made = std::make_shared<QHash<QString, int>>();
        QSet<QString> attributes;
        static const QRegularExpression digits(u"[0-9]+$"_s);
        // Columns beginning with Z_, such as Z_PK and Z_ENT, are the store's own and no
        // attributes. ZIBAN and ZIBAN1 both come down to IBAN, which the set keeps once for
        // columnFor() to decide.
        for (const QString &column : columns)
            if (column.startsWith(u'Z') && !column.startsWith(u"Z_"_s))
                attributes.insert(column.mid(1).remove(digits));
        for (const QString &attribute : attributes)
            if (const std::optional<QString> column = d->columnFor(*row, table, attribute))
                made->insert(attribute, int(columns.indexOf(*column)));
        d->objectLayouts.insert(entity, made);
        layout = made;
    }
    // The entity filter matters besides the key: a row of a sibling entity in the same table gives
    // no object.
    Statement statement = d->prepare(u"SELECT * FROM "_s + quotedIdentifier(table) + u" WHERE Z_PK = ? AND "_s
                                     + d->entityFilter(*row));
    if (!statement)
        return std::nullopt;
    sqlite3_bind_int64(statement.get(), 1, pk);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    LegacyObject object;
    object.m_pk = pk;
    object.m_columns = layout;
    const int count = sqlite3_column_count(statement.get());
    object.m_values.reserve(count);
    for (int column = 0; column < count; ++column)
        object.m_values.append(columnValue(statement.get(), column));
    return object;
}

std::vector<qint64> LegacyStore::toManyByInverse(const QString &targetEntity,
                                                 const QString &inverse,
                                                 qint64 pk) const
{
    const EntityRow *row = d->entity(targetEntity);
    if (!row || !hasEntity(targetEntity))
        return {};
    const QString cacheKey = targetEntity + u'.' + inverse;
    // The whole relation is read at the first question, so asking for many objects one after
    // another costs one query and then only lookups.
    if (!d->relationCache.contains(cacheKey)) {
        QMultiHash<qint64, qint64> relation;
        const QString table = d->tableOf(*row);
        // In capitals, as object() passes attribute names, so both find the same entry in
        // columnCache.
        if (const std::optional<QString> column = d->columnFor(*row, table, inverse.toUpper())) {
            // Inserted from the highest key down because QMultiHash::values() returns the latest
            // insertion first: 9, 5, 2 go in and 2, 5, 9 come out.
            Statement statement =
                d->prepare(u"SELECT "_s + quotedIdentifier(*column) + u", Z_PK FROM "_s
                           + quotedIdentifier(table) + u" WHERE "_s + d->entityFilter(*row) + u" AND "_s
                           + quotedIdentifier(*column) + u" IS NOT NULL ORDER BY Z_PK DESC"_s);
            while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
                relation.insert(sqlite3_column_int64(statement.get(), 0),
                                sqlite3_column_int64(statement.get(), 1));
        }
        d->relationCache.insert(cacheKey, relation);
    }
    const QList<qint64> found = d->relationCache[cacheKey].values(pk);
    return {found.begin(), found.end()};
}

// Follows a many-to-many relationship through its join table. Empty when either entity is unknown,
// when no join table exists or when pk has no partners.
std::vector<qint64> LegacyStore::toManyByJoin(const QString &entity,
                                              const QString &relationship,
                                              const QString &targetEntity,
                                              const QString &inverse,
                                              qint64 pk) const
{
    const EntityRow *source = d->entity(entity);
    const EntityRow *target = d->entity(targetEntity);
    if (!source || !target)
        return {};
    const QString cacheKey = entity + u'.' + relationship;
    if (!d->relationCache.contains(cacheKey)) {
        // The join table is named after either side ("Z_<entity number><relationship>"); a column
        // "Z_<entity number><relationship>" holds the keys of the relationship's destination.
        const QString sourceColumn = u"Z_"_s + QString::number(source->number) + inverse.toUpper();
        // For entity 3 with "tags" to entity 7 and the inverse "documents", the columns are
        // Z_3DOCUMENTS for the source and Z_7TAGS for the target, and the table is Z_3TAGS or
        // Z_7DOCUMENTS.
        const QString targetColumn = u"Z_"_s + QString::number(target->number) + relationship.toUpper();
        QMultiHash<qint64, qint64> relation;
        const QStringList tables = {u"Z_"_s + QString::number(source->number) + relationship.toUpper(),
                                    u"Z_"_s + QString::number(target->number) + inverse.toUpper()};
        for (const QString &table : tables) {
            if (!d->hasTable(table))
                continue;
            // ORDER BY 2 sorts by the second result column, the target key, downwards, so that
            // values() gives the keys in ascending order.
            Statement statement = d->prepare(u"SELECT "_s + quotedIdentifier(sourceColumn) + u", "_s
                                             + quotedIdentifier(targetColumn) + u" FROM "_s
                                             + quotedIdentifier(table) + u" ORDER BY 2 DESC"_s);
            while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
                relation.insert(sqlite3_column_int64(statement.get(), 0),
                                sqlite3_column_int64(statement.get(), 1));
            // The first table found is the one used, even if its query fails; the empty relation
            // is then kept.
            break;
        }
        d->relationCache.insert(cacheKey, relation);
    }
    const QList<qint64> found = d->relationCache[cacheKey].values(pk);
    return {found.begin(), found.end()};
}

// Stored dates count seconds from the start of 2001 in UTC, with fractions kept to the
// millisecond: 86400.5 becomes 2 January 2001, 00:00:00.500, and negative values fall before 2001.
// NULL, text that is no number, infinity and NaN give an invalid QDateTime.
QDateTime LegacyStore::dateValue(const QVariant &stored)
{
    bool ok = false;
    const double seconds = stored.toDouble(&ok);
    if (!stored.isValid() || !ok || !std::isfinite(seconds))
        return {};
    static const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return referenceDate.addMSecs(qint64(std::llround(seconds * 1000.0)));
}
