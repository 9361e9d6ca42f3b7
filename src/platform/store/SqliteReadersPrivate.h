// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/SqliteDatabasePrivate.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

struct SqliteConnection;

// A connection of its own to the store's file that only reads: one part of a large read goes through
// it, on a thread of its own, while the others read theirs.
struct SqliteReader {
    explicit SqliteReader(const QString &path);

    // Prepared once, kept for the next read (a bounded number of them: search texts vary). One per part:
    // asking for it may drop the others.
    SqliteStatement &statement(const QString &sql);

    SqliteDatabase db;
    SqliteStatementCache statements;
};

// The readers beside a store's connection, opened when first needed, which read one statement in parts
// at once, split by ranges of primary keys, all on one and the same snapshot of the file. Used under the
// lock of the store's connection, which keeps the store's own writes out while they read.
class SqliteReaders
{
public:
    // The lowest and the highest primary key of the records.
    struct KeyBounds {
        std::int64_t lowest = 0;
        std::int64_t highest = 0;

        // How far apart they lie, whatever their signs.
        std::uint64_t span() const;
    };

    // A range of primary keys, both ends included.
    struct KeyRange {
        std::int64_t low = 0;
        std::int64_t high = 0;
    };

    explicit SqliteReaders(const QString &path);
    ~SqliteReaders();
    SqliteReaders(const SqliteReaders &) = delete;
    SqliteReaders &operator=(const SqliteReaders &) = delete;

    // Starts the read transactions of the first `count` readers, opening those still missing, while
    // `main` (the store's connection) holds the file's write lock, so that no commit falls between
    // them: all see the last commit. False, with no transaction left open, when `main` is inside a
    // transaction of its own, another writer holds the lock (it is not waited for) or a reader failed to
    // open or start. Each started reader's transaction ends with readInParts().
    bool start(SqliteDatabase &main, size_t count);

    // Calls `part` with each of the first `count` started readers, each on a thread of its own but the
    // first (a part no thread can be had for is read here too), and ends every reader's transaction,
    // whatever `part` did. The first failure of a part is thrown once all have ended.
    void readInParts(size_t count, const std::function<void(size_t index, SqliteReader &reader)> &part);

    // The bounds of the records' keys as the connection sees them; none without records.
    static std::optional<KeyBounds> keyBounds(SqliteConnection &connection);

    // `parts` ranges of about the same length between the bounds (one when they are the same), in
    // ascending order, some of them empty when the keys are fewer; the first and the last are open, so
    // that every key falls into one of them whatever keys a snapshot holds. Safe for keys spanning the
    // whole range of the integers.
    static std::vector<KeyRange> keyRanges(const KeyBounds &bounds, size_t parts);

    // The machine's cores (at least one), read once: asking the system costs a file read each time.
    static size_t cores();

    // The parts' items one after the other, in the order of the parts.
    template <typename Item> static std::vector<Item> joined(std::vector<std::vector<Item>> &&parts)
    {
        size_t total = 0;
        for (const std::vector<Item> &part : parts)
            total += part.size();
        std::vector<Item> items;
        items.reserve(total);
        for (std::vector<Item> &part : parts)
            std::ranges::move(part, std::back_inserter(items));
        return items;
    }

    // Closes the readers (before the store's connection copies the log back).
    void close();

    // For tests: called with the number of readers whose transactions started, after each one starts.
    static std::function<void(size_t started)> &readerStartedHook();

private:
    QString m_path;
    std::vector<std::unique_ptr<SqliteReader>> m_readers;
};
