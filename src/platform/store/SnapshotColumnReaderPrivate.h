// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/LazyValueSourcePrivate.h"
#include "platform/store/StoreRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct SqliteConnection;

// The large values of rows as they were when their records were read: read from the row while it is
// unchanged, and from what the store kept for the snapshot once a save changed or deleted the row.
class SnapshotColumnReader : public LazyValueSource
{
public:
    SnapshotColumnReader(std::weak_ptr<SqliteConnection> connection, std::vector<std::int64_t> primaryKeys);

    StoreValue loadValue(std::int64_t primaryKey,
                         const EntityDescription &entity,
                         int attributeIndex) const override;

    // Under the connection's lock, before the row changes.
    bool covers(std::int64_t primaryKey) const
    {
        return std::ranges::binary_search(m_primaryKeys, primaryKey);
    }

    bool keeps(std::int64_t primaryKey, int attributeIndex) const
    {
        return m_kept.contains({primaryKey, attributeIndex});
    }

    void keep(std::int64_t primaryKey, int attributeIndex, const StoreValue &value)
    {
        m_kept.emplace(std::pair{primaryKey, attributeIndex}, value);
    }

private:
    std::weak_ptr<SqliteConnection> m_connection;
    std::vector<std::int64_t> m_primaryKeys;
    std::map<std::pair<std::int64_t, int>, StoreValue> m_kept; // guarded by the connection's lock
};

// Turns the records just read (under the connection's lock, so that no save came in between) into
// snapshots of their rows.
void makeSnapshotsOf(const std::shared_ptr<SqliteConnection> &connection,
                     const std::vector<StoreRecord *> &records);

// Before a save changes or deletes the row (under the connection's lock): the snapshots that hold it keep
// the large values they have not read yet (all of them for a deletion, else those in `changing`), as they
// were.
void keepForSnapshots(SqliteConnection &connection,
                      std::int64_t primaryKey,
                      const EntityDescription &entity,
                      const std::vector<int> *changing);
