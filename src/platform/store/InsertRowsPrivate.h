// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteDatabasePrivate.h"

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

class StoreRecord;

// The rows of a save's new records in the form SQLite binds them, made on all cores a batch ahead of the
// writer, which binds and steps them in order: turning a record's values into their storage form (dates
// into seconds, decimals and texts into UTF-8) is most of an insert's work outside SQLite. A row's cells
// are its entity's name, then its attributes in the entity's order. A record with a value still to load
// is made on the writer's thread, which alone may reach the store for it.
class InsertRows
{
public:
    explicit InsertRows(const std::vector<const StoreRecord *> &records);
    InsertRows(const InsertRows &) = delete;
    InsertRows &operator=(const InsertRows &) = delete;
    ~InsertRows();

    // The next record's cells, in the records' order; each record once. Valid until the next call. Rethrows
    // what making them threw.
    const std::vector<StorageCell> &next();

private:
    struct Row {
        bool made = false;
        std::vector<StorageCell> cells;
    };

    // Saves of fewer records are made on the writer's thread alone.
    static constexpr std::size_t fewestInParallel = 512;
    static constexpr std::size_t batchSize = 2048;

    static void make(const StoreRecord &record, Row &row, bool mayLoad);
    // Starts making the batch from `first` into `into`, on the workers or (small saves) at once.
    void start(std::size_t first, std::vector<Row> &into);
    void finish();

    const std::vector<const StoreRecord *> &m_records;
    std::vector<Row> m_current;
    std::vector<Row> m_upcoming;
    std::size_t m_currentFirst = 0;
    std::size_t m_position = 0;                 // of the next record
    std::vector<std::exception_ptr> m_failures; // one per worker; outlives the workers
    std::vector<std::jthread> m_workers;
};
