// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/SqliteReadersPrivate.h"
#include "platform/store/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

using namespace Qt::StringLiterals;

SqliteReader::SqliteReader(const QString &path)
    : db(path, false)
    , statements(db.handle())
{
    sqlite3 *handle = db.handle();
    registerStoreFunctions(handle);
    sqlite3_busy_timeout(handle, SqliteConnection::busyTimeoutMs);
    db.execute(u"PRAGMA query_only = 1"_s);
    // Each reader reads a part once, through a small cache and without a memory map of its own: eight
    // maps of the file would count its pages eight times over in the process's memory, for no gain.
    db.execute(u"PRAGMA cache_size = -512"_s);
    db.execute(u"PRAGMA mmap_size = 0"_s);
    // Their sorts keep SQLite's default temporary storage: held in memory, eight parts sorting at once
    // made a large fetch more than half again slower.
}

SqliteStatement &SqliteReader::statement(const QString &sql)
{
    statements.trim(64);
    return statements.statement(sql);
}

namespace
{

// Ends the reader's read transaction, whatever state it is in.
void endRead(SqliteReader &reader)
{
    if (sqlite3_get_autocommit(reader.db.handle()))
        return;
    if (sqlite3_exec(reader.db.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        zqLogWarning(u"#store a reader's transaction did not end: "_s + reader.db.lastError());
}

} // namespace

SqliteReaders::SqliteReaders(const QString &path)
    : m_path(path)
{
}

SqliteReaders::~SqliteReaders() = default;

void SqliteReaders::close()
{
    m_readers.clear();
}

std::function<void(size_t)> &SqliteReaders::readerStartedHook()
{
    static std::function<void(size_t)> hook;
    return hook;
}

bool SqliteReaders::start(SqliteDatabase &main, size_t count)
{
    if (!sqlite3_get_autocommit(main.handle()))
        return false;
    try {
        while (m_readers.size() < count)
            m_readers.push_back(std::make_unique<SqliteReader>(m_path));
    } catch (const StoreError &error) {
        zqLogWarning(u"#store no reader beside the connection: "_s + QString::fromUtf8(error.what()));
        return false;
    }
    sqlite3_busy_timeout(main.handle(), 0);
    const int locked = sqlite3_exec(main.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(main.handle(), SqliteConnection::busyTimeoutMs);
    if (locked != SQLITE_OK)
        return false;
    size_t started = 0;
    bool failed = false;
    try {
        while (started < count) {
            SqliteReader &reader = *m_readers[started];
            reader.db.execute(u"BEGIN"_s);
            ++started;
            // The transaction takes its snapshot with its first read.
            reader.db.queryInt(u"SELECT pk FROM records LIMIT 1"_s);
            if (const auto &hook = readerStartedHook())
                hook(started);
        }
    } catch (const StoreError &error) {
        zqLogWarning(u"#store a read in parts is read through one connection: "_s
                     + QString::fromUtf8(error.what()));
        failed = true;
    }
    if (sqlite3_exec(main.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        zqLogWarning(u"#store the write lock of a read in parts was not given back: "_s + main.lastError());
        failed = true;
    }
    if (failed)
        for (size_t i = 0; i < started; ++i)
            endRead(*m_readers[i]);
    return !failed;
}

void SqliteReaders::readInParts(size_t count,
                                const std::function<void(size_t index, SqliteReader &reader)> &part)
{
    count = std::min(count, m_readers.size());
    std::vector<std::exception_ptr> failures(count);
    const auto readPart = [&](size_t index) {
        SqliteReader &reader = *m_readers[index];
        try {
            part(index, reader);
        } catch (...) {
            failures[index] = std::current_exception();
        }
        endRead(reader);
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(count > 0 ? count - 1 : 0);
        for (size_t index = 1; index < count; ++index) {
            try {
                workers.emplace_back(readPart, index);
            } catch (const std::system_error &error) {
                // No thread to be had: the part is read here, its reader's transaction ended all the same.
                zqLogWarning(u"#store a part of a read is read without a thread of its own: "_s
                             + QString::fromUtf8(error.what()));
                readPart(index);
            }
        }
        if (count > 0)
            readPart(0);
    }
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

std::uint64_t SqliteReaders::KeyBounds::span() const
{
    // In unsigned arithmetic, which wraps where signed would overflow.
    return static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest);
}

std::optional<SqliteReaders::KeyBounds> SqliteReaders::keyBounds(SqliteConnection &connection)
{
    // Each along the key on its own: both in one aggregate would read the whole table.
    SqliteStatement &bounds =
        connection.statement(u"SELECT (SELECT min(pk) FROM records), (SELECT max(pk) FROM records)"_s);
    std::optional<KeyBounds> found;
    if (bounds.step() && !bounds.isNull(0))
        found = KeyBounds{bounds.int64(0), bounds.int64(1)};
    bounds.reset();
    return found;
}

size_t SqliteReaders::cores()
{
    static const size_t count = std::max(std::thread::hardware_concurrency(), 1U);
    return count;
}

std::vector<SqliteReaders::KeyRange> SqliteReaders::keyRanges(const KeyBounds &bounds, size_t parts)
{
    parts = std::max<size_t>(parts, 1);
    // Every boundary lies between the two bounds, and past the lowest key (one key alone makes one
    // range), computed unsigned as the span is.
    const std::uint64_t span = bounds.span();
    if (span == 0)
        return {{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}};
    const auto start = static_cast<std::uint64_t>(bounds.lowest);
    const std::uint64_t width = span / parts + 1;
    const auto boundary = [&](std::uint64_t part) {
        return static_cast<std::int64_t>(start + std::min(part * width, span));
    };
    std::vector<KeyRange> ranges;
    ranges.reserve(parts);
    for (std::uint64_t part = 0; part < parts; ++part)
        ranges.push_back(
            {part == 0 ? std::numeric_limits<std::int64_t>::min() : boundary(part),
             part + 1 == parts ? std::numeric_limits<std::int64_t>::max() : boundary(part + 1) - 1});
    return ranges;
}
