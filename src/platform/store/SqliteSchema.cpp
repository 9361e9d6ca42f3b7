// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/CoreDataError.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SearchIndexPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteSchemaPrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreError.h"

#include <QSet>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

// Column name to its declaration, one per attribute name across all entities, in model order with the
// large values last: SQLite spills a long row onto overflow pages from where the long value starts, so
// the small columns behind it would cost reading those pages on every fetch.
QList<QPair<QString, QString>> modelColumns(const ModelDescription &model)
{
    QList<QPair<QString, QString>> columns;
    QSet<QString> seen;
    for (const bool large : {false, true}) {
        for (const EntityDescription *entity : model.entities()) {
            for (const AttributeDescription &attribute : entity->attributes()) {
                if (seen.contains(attribute.name) || attribute.loadsOnRead != large)
                    continue;
                seen.insert(attribute.name);
                // Without a declared type a column keeps each value as it was bound; decimals are texts that
                // compare as numbers.
                const QString declaration =
                    attribute.type == AttributeType::decimal ? u"TEXT COLLATE DKDECIMAL"_s : QString();
                columns.append({attribute.name, declaration});
            }
        }
    }
    return columns;
}

QStringList indexStatements(const ModelDescription &model)
{
    QStringList statements{u"CREATE INDEX IF NOT EXISTS \"records_entity\" ON records (entity)"_s};
    QSet<QString> seen;
    for (const EntityDescription *entity : model.entities()) {
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (!attribute.indexed || seen.contains(attribute.name))
                continue;
            seen.insert(attribute.name);
            // Every fetch names its entity, so the entity leads: a month of documents or the list sorted
            // by date reads only its own rows, already in order.
            statements.append(u"CREATE INDEX IF NOT EXISTS "_s
                              + quotedIdentifier(u"records_entity_"_s + attribute.name)
                              + u" ON records (entity, "_s + quotedIdentifier(attribute.name) + u')');
        }
    }
    return statements;
}

QSet<QString> existingColumns(SqliteDatabase &db)
{
    QSet<QString> columns;
    SqliteStatement statement(db.handle(), u"PRAGMA table_info(records)"_s);
    while (statement.step())
        columns.insert(statement.text(1));
    return columns;
}

// Existing rows of the entities that gained an attribute get its default, as a new record would.
void fillDefaults(SqliteDatabase &db, const ModelDescription &model, const QString &column)
{
    for (const EntityDescription *entity : model.entities()) {
        const int index = entity->attributeIndex(column);
        if (index < 0)
            continue;
        const AttributeDescription &attribute = entity->attributes()[static_cast<size_t>(index)];
        if (attribute.defaultValue.isNull())
            continue;
        SqliteStatement update(db.handle(),
                               u"UPDATE records SET "_s + quotedIdentifier(column)
                                   + u" = ? WHERE entity = ? AND "_s + quotedIdentifier(column)
                                   + u" IS NULL"_s);
        update.bind(1, toStorageValue(attribute.type, attribute.defaultValue));
        update.bind(2, entity->name());
        update.step();
    }
}

// The highest primary key ever given, so that a deleted record's key is never given again: SQLite's
// own choice (the highest key in use plus one) would hand it to the next record, while contexts still
// hold the deleted record's id. Files from before the table start from their highest key in use.
bool hasKeyTable(SqliteDatabase &db)
{
    return db.queryInt(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'record_keys'"_s)
           > 0;
}

void prepareKeyTable(SqliteDatabase &db)
{
    if (hasKeyTable(db))
        return;
    db.execute(u"CREATE TABLE record_keys (highest INTEGER NOT NULL)"_s);
    db.execute(u"INSERT INTO record_keys SELECT coalesce(max(pk), 0) FROM records"_s);
}

} // namespace

void prepareStoreSchema(SqliteDatabase &db, const ModelDescription &model)
{
    const std::int64_t version = db.queryInt(u"PRAGMA user_version"_s);
    const std::int64_t tableCount = db.queryInt(u"SELECT count(*) FROM sqlite_master"_s);
    const bool hasRecords =
        db.queryInt(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'records'"_s) > 0;

    if (version > model.version())
        throw CoreDataError(CoreDataError::Case::problemsWithStore,
                            u"#store written by model version "_s + QString::number(version)
                                + u", newer than "_s + QString::number(model.version()));
    if (version <= 0 && tableCount > 0)
        throw CoreDataError(CoreDataError::Case::problemsWithStore, u"#store tables of an unknown version"_s);
    if (version > 0 && !hasRecords)
        throw CoreDataError(CoreDataError::Case::problemsWithStore,
                            u"#store file without its records table"_s);
    if (version == model.version() && hasRecords) {
        const QSet<QString> columns = existingColumns(db);
        if (columns.contains(u"pk"_s) && columns.contains(u"entity"_s)) {
            if (!hasKeyTable(db)) {
                db.execute(u"BEGIN IMMEDIATE"_s);
                try {
                    prepareKeyTable(db);
                    db.execute(u"COMMIT"_s);
                } catch (...) {
                    sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
                    throw;
                }
            }
            prepareSearchIndex(db, model);
            return;
        }
        throw CoreDataError(CoreDataError::Case::problemsWithStore,
                            u"#store records table of another layout"_s);
    }

    db.execute(u"BEGIN IMMEDIATE"_s);
    try {
        const QList<QPair<QString, QString>> columns = modelColumns(model);
        if (!hasRecords) {
            QStringList definitions{u"pk INTEGER PRIMARY KEY"_s, u"entity TEXT NOT NULL"_s};
            for (const auto &[name, declaration] : columns)
                definitions.append(QString(quotedIdentifier(name) + u' ' + declaration).trimmed());
            db.execute(u"CREATE TABLE records ("_s + definitions.join(u", "_s) + u')');
        } else {
            const QSet<QString> existing = existingColumns(db);
            if (!existing.contains(u"pk"_s) || !existing.contains(u"entity"_s))
                throw CoreDataError(CoreDataError::Case::problemsWithStore,
                                    u"#store records table of another layout"_s);
            for (const auto &[name, declaration] : columns) {
                if (existing.contains(name))
                    continue;
                db.execute(QString(u"ALTER TABLE records ADD COLUMN "_s + quotedIdentifier(name) + u' '
                                   + declaration)
                               .trimmed());
                fillDefaults(db, model, name);
            }
            zqLogInfo(u"#store migrated the database from model version "_s + QString::number(version)
                      + u" to "_s + QString::number(model.version()));
        }
        for (const QString &statement : indexStatements(model))
            db.execute(statement);
        prepareKeyTable(db);
        db.execute(u"PRAGMA user_version = "_s + QString::number(model.version()));
        db.execute(u"COMMIT"_s);
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    prepareSearchIndex(db, model);
}
