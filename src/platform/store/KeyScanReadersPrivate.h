// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// Connections of their own that read the keys of one statement over ranges of primary keys at once, for
// the statements that test every row of the search index (a needle too short for a trigram). All of them
// read one snapshot of the file, the one the store's connection saw when they began; when another writer
// committed meanwhile nothing is read and the caller reads on its own connection. Used under the lock of
// the store's connection, which keeps the store's own writes out while they read.
class KeyScanReaders
{
public:
    // Opened on first use, on the file of the store's connection `live`; a file whose records' keys span
    // fewer than `fewestKeys` is read by the caller alone.
    explicit KeyScanReaders(sqlite3 *live, std::uint64_t fewestKeys = 20000);
    ~KeyScanReaders();
    KeyScanReaders(const KeyScanReaders &) = delete;
    KeyScanReaders &operator=(const KeyScanReaders &) = delete;

    // The keys `sql` (a SELECT of one column "pk" of records' keys) answers, unordered; none when the
    // readers could not share the live connection's snapshot (a transaction open on it, a commit of
    // another writer while they began) or the file is small. Throws StoreError.
    std::optional<std::vector<std::int64_t>> selectKeys(const QString &sql,
                                                        const QList<StoreValue> &bindings);

private:
    struct Reader;
    // Whether the readers are open; a file they cannot open is left to the caller's connection.
    bool open();

    sqlite3 *m_live;
    std::uint64_t m_fewestKeys;
    bool m_unusable = false;
    std::vector<std::unique_ptr<Reader>> m_readers;
};
