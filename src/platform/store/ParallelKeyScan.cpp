// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ParallelKeyScanPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// More readers than this share the memory bus more than they add.
constexpr unsigned mostReaders = 4;

} // namespace

std::uint64_t &ParallelKeyScan::fewestKeys()
{
    static std::uint64_t keys = 20000;
    return keys;
}

// Wraps the statement so that each reader answers only for its own range of keys, then joins the
// lists range by range.
std::optional<std::vector<std::int64_t>> ParallelKeyScan::selectKeys(SqliteConnection &connection,
                                                                     const QString &sql,
                                                                     const QList<StoreValue> &bindings)
{
    // Uncommitted changes of an open transaction would be invisible to the other readers.
    if (!sqlite3_get_autocommit(connection.db.handle()))
        return std::nullopt;
    const std::optional<SqliteReaders::KeyBounds> bounds = SqliteReaders::keyBounds(connection);
    // On a single core this gives 1 part, which the next check hands back to the caller.
    const size_t parts = std::clamp<size_t>(SqliteReaders::cores(), 1, mostReaders);
    // The span must also reach the number of parts: with the threshold lowered to 1 and 4 parts, a
    // span below 4 is left to the caller.
    if (!bounds || parts < 2 || bounds->span() < std::max<std::uint64_t>(fewestKeys(), parts))
        return std::nullopt;
    const std::vector<SqliteReaders::KeyRange> ranges = SqliteReaders::keyRanges(*bounds, parts);
    if (!connection.readers.start(connection.db, ranges.size()))
        return std::nullopt;

    const QString ranged = u"SELECT pk FROM ("_s + sql + u") WHERE pk >= ? AND pk <= ?"_s;
    // The wrapped statement's own parameters come first, so with three bindings the range takes
    // parameters 4 and 5.
    const int firstRange = static_cast<int>(bindings.size()) + 1;
    std::vector<std::vector<std::int64_t>> found(ranges.size());
    connection.readers.readInParts(ranges.size(), [&](size_t index, SqliteReader &reader) {
        SqliteStatement &select = reader.statement(ranged);
        bindAll(select, bindings);
        select.bind(firstRange, ranges[index].low);
        select.bind(firstRange + 1, ranges[index].high);
        while (select.step())
            found[index].push_back(sqlite3_column_int64(select.handle(), 0));
        select.reset();
    });
    return SqliteReaders::joined(std::move(found));
}
