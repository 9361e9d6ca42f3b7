// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct SqliteConnection;

// The keys of one statement read in parts at once, split by ranges of primary keys, through the
// connection's SqliteReaders, for the statements that test every row of the search index (a needle too
// short for a trigram). All parts read one snapshot of the file, the last commit when they began.
class ParallelKeyScan
{
public:
    // A file whose records' keys span fewer than this is read by the caller alone (tests lower it).
    static std::uint64_t &fewestKeys();

    // The keys `sql` (a SELECT of one column "pk" of records' keys) answers, unordered; none when the
    // readers could not share one snapshot (a transaction open on the connection, the file's write lock
    // held by another writer) or the file is small: the caller then reads on its own connection. Called
    // with the connection's lock held. Throws StoreError.
    static std::optional<std::vector<std::int64_t>> selectKeys(SqliteConnection &connection,
                                                               const QString &sql,
                                                               const QList<StoreValue> &bindings);
};
