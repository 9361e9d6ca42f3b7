// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstddef>

class SqliteDatabase;

// A save of many records into an empty records table, as a rebuild makes, writes them without the
// table's indexes and builds each index once at the end: sorting the rows once costs a fraction of
// placing every row in every index one at a time. Lives inside the save's write transaction: a save that
// fails rolls the dropped indexes back with everything else, so no file is ever left without them.
class DeferredRecordIndexes
{
public:
    // Below this many records the indexes cost less kept than built again.
    static constexpr std::size_t fewestRecords = 10000;

    // Whether a save of `inserted` records defers the indexes: many records, and none there yet.
    static bool pays(SqliteDatabase &db, std::size_t inserted);

    // Drops the records table's indexes, keeping their statements.
    explicit DeferredRecordIndexes(SqliteDatabase &db);

    DeferredRecordIndexes(const DeferredRecordIndexes &) = delete;
    DeferredRecordIndexes &operator=(const DeferredRecordIndexes &) = delete;

    // Builds the indexes again, each as it was. Throws StoreError(databaseFailure).
    void rebuild();

private:
    SqliteDatabase &m_db;
    QStringList m_statements;
};
