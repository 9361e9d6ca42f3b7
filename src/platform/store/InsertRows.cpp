// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"
#include "platform/store/InsertRowsPrivate.h"
#include "platform/store/StorageValuePrivate.h"
#include "platform/store/StoreRecord.h"

#include <algorithm>
#include <atomic>

// Turns the records into rows of cells one batch ahead of the caller. The constructor starts the
// first batch in m_upcoming; when next() has used up m_current it waits for the workers, swaps the
// two and starts the batch after. Workers write m_upcoming and m_failures while next() reads
// m_current, so no lock is needed between them. The vector of records is held by reference and
// must outlive this object.
InsertRows::InsertRows(const std::vector<const StoreRecord *> &records)
    : m_records(records)
{
    start(0, m_upcoming);
}

InsertRows::~InsertRows()
{
    m_workers.clear(); // joins
}

void InsertRows::make(const StoreRecord &record, Row &row, bool mayLoad)
{
    const EntityDescription &entity = record.entity();
    const auto &attributes = entity.attributes();
    // A row with a value still to load is given up before a cell is written; made stays false and
    // next() makes it on its own thread.
    if (!mayLoad) {
        for (size_t i = 0; i < attributes.size(); ++i)
            if (!record.isLoaded(static_cast<int>(i)))
                return;
    }
    row.cells.clear();
    row.cells.reserve(attributes.size() + 1);
    row.cells.push_back(StorageCell::of(entity.name()));
    for (size_t i = 0; i < attributes.size(); ++i)
        row.cells.push_back(
            StorageCell::of(toStorageValue(attributes[i].type, record.value(static_cast<int>(i)))));
    row.made = true;
}

void InsertRows::start(std::size_t first, std::vector<Row> &into)
{
    // The inner min keeps the subtraction from wrapping when first is past the end. Of 3000
    // records the batches are 2048, 952 and 0.
    const std::size_t count = std::min(batchSize, m_records.size() - std::min(first, m_records.size()));
    into.resize(count);
    for (Row &row : into)
        row.made = false;
    if (count == 0)
        return;
    if (m_records.size() < fewestInParallel) {
        for (std::size_t i = 0; i < count; ++i)
            make(*m_records[first + i], into[i], true);
        return;
    }
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1U);
    const std::size_t workers = std::min(cores, count);
    // Sized before a thread starts, since worker w writes its own slot without a lock.
    m_failures.assign(workers, nullptr);
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    for (std::size_t w = 0; w < workers; ++w)
        m_workers.emplace_back([this, first, count, next, &into, w] {
            try {
                for (std::size_t i = (*next)++; i < count; i = (*next)++)
                    make(*m_records[first + i], into[i], false);
            } catch (...) {
                m_failures[w] = std::current_exception();
            }
        });
}

void InsertRows::finish()
{
    m_workers.clear(); // joins
    for (const std::exception_ptr &failure : m_failures)
        if (failure)
            std::rethrow_exception(failure);
    m_failures.clear();
}

const std::vector<StorageCell> &InsertRows::next()
{
    if (m_position == m_currentFirst + m_current.size()) {
        finish();
        m_current.swap(m_upcoming);
        m_currentFirst = m_position;
        start(m_currentFirst + m_current.size(), m_upcoming);
    }
    Row &row = m_current[m_position - m_currentFirst];
    ++m_position;
    if (!row.made)
        make(*m_records[m_position - 1], row, true);
    return row.cells;
}
