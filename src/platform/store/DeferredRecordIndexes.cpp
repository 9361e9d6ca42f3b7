// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/DeferredRecordIndexesPrivate.h"
#include "platform/store/SqlIdentifier.h"
#include "platform/store/SqliteDatabasePrivate.h"

using namespace Qt::StringLiterals;

bool DeferredRecordIndexes::pays(SqliteDatabase &db, std::size_t inserted)
{
    return inserted >= fewestRecords && db.queryInt(u"SELECT NOT EXISTS (SELECT 1 FROM records)"_s) == 1;
}

DeferredRecordIndexes::DeferredRecordIndexes(SqliteDatabase &db)
    : m_db(db)
{
    // Every index of the table as its file holds it, a newer model's and anyone else's alike; SQLite's
    // own (no statement) stay.
    QStringList names;
    {
        SqliteStatement indexes(db.handle(),
                                u"SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                u"'records' AND sql IS NOT NULL"_s);
        while (indexes.step()) {
            names.append(indexes.text(0));
            m_statements.append(indexes.text(1));
        }
    }
    for (const QString &name : std::as_const(names))
        db.execute(u"DROP INDEX "_s + quotedIdentifier(name));
}

void DeferredRecordIndexes::rebuild()
{
    for (const QString &statement : std::as_const(m_statements))
        m_db.execute(statement);
}
