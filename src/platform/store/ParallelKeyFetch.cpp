// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ParallelKeyFetchPrivate.h"
#include "platform/store/RecordRowsPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{

// Up to 8 parts: each reads a short run of keys, and a busy machine still gives some of them a core.
constexpr unsigned mostParts = 8;

} // namespace

size_t &ParallelKeyFetch::fewestKeys()
{
    static size_t keys = 2000;
    return keys;
}

bool &ParallelKeyFetch::enabled()
{
    static bool on = true;
    return on;
}

std::optional<std::vector<StoreRecord>> ParallelKeyFetch::fetch(
    SqliteConnection &connection,
    const QString &select,
    const SelectLayout &layout,
    const std::shared_ptr<const ModelDescription> &model,
    const std::vector<std::int64_t> &primaryKeys)
{
    if (!enabled() || primaryKeys.size() < std::max<size_t>(fewestKeys(), 2)
        || !sqlite3_get_autocommit(connection.db.handle()))
        return std::nullopt;
    std::vector<std::int64_t> keys = primaryKeys;
    std::ranges::sort(keys);
    // std::unique rather than its ranges form, which clang 14 cannot compile against libstdc++ 12.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const size_t parts =
        std::min<size_t>(std::clamp<size_t>(SqliteReaders::cores(), 2, mostParts), keys.size());
    if (parts < 2 || !connection.readers.start(connection.db, parts))
        return std::nullopt;

    // Runs of about as many keys, the first ones one longer where they do not divide evenly.
    std::vector<QString> runs;
    runs.reserve(parts);
    for (size_t part = 0, first = 0; part < parts; ++part) {
        const size_t length = keys.size() / parts + (part < keys.size() % parts ? 1 : 0);
        runs.push_back(jsonKeyList({keys.begin() + static_cast<std::ptrdiff_t>(first),
                                    keys.begin() + static_cast<std::ptrdiff_t>(first + length)}));
        first += length;
    }
    std::vector<std::vector<StoreRecord>> found(parts);
    connection.readers.readInParts(parts, [&](size_t index, SqliteReader &reader) {
        SqliteStatement &statement = reader.statement(select);
        statement.bind(1, runs[index]);
        found[index].reserve(keys.size() / parts + 1);
        readRecordRows(statement, layout, model, connection.lazySource, found[index]);
        statement.reset();
    });
    return SqliteReaders::joined(std::move(found));
}
