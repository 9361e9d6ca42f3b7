// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"
#include "platform/store/LazyColumnReaderPrivate.h"
#include "platform/store/SnapshotColumnReaderPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"

#include <algorithm>
#include <optional>

// Lets records load their large values late and still see them as they were when the record was
// read. makeSnapshotsOf() binds freshly read records to one shared reader, and keepForSnapshots(),
// called before a row changes, copies the old values into the readers that cover it. loadValue()
// then prefers such a copy and otherwise reads the row. The copies are guarded by the connection's
// mutex; the connection lists the readers weakly, and a save skips those that have expired.
SnapshotColumnReader::SnapshotColumnReader(std::weak_ptr<SqliteConnection> connection,
                                           std::vector<std::int64_t> primaryKeys)
    : m_connection(std::move(connection))
    , m_primaryKeys(std::move(primaryKeys))
{
    // covers() does a binary search, which needs sorted keys.
    std::ranges::sort(m_primaryKeys);
}

StoreValue SnapshotColumnReader::loadValue(std::int64_t primaryKey,
                                           const EntityDescription &entity,
                                           int attributeIndex) const
{
    const LazyColumnReader row(m_connection);
    const std::shared_ptr<SqliteConnection> connection = m_connection.lock();
    if (!connection)
        return row.loadValue(primaryKey, entity, attributeIndex); // tells that the store was closed
    // One lock for looking and reading: a save cannot change the row in between.
    std::lock_guard lock(connection->mutex);
    // The copy comes first: once a save went through, the row holds a newer value or is gone.
    const auto kept = m_kept.find({primaryKey, attributeIndex});
    if (kept != m_kept.end())
        return kept->second;
    return row.loadValue(primaryKey, entity, attributeIndex);
}

void makeSnapshotsOf(const std::shared_ptr<SqliteConnection> &connection,
                     const std::vector<StoreRecord *> &records)
{
    std::vector<std::int64_t> primaryKeys;
    for (const StoreRecord *record : records)
        if (record->hasUnloadedValues())
            primaryKeys.push_back(record->primaryKey());
    if (primaryKeys.empty())
        return;
    auto snapshot = std::make_shared<SnapshotColumnReader>(connection, std::move(primaryKeys));
    connection->addSnapshot(snapshot);
    for (StoreRecord *record : records)
        record->rebindUnloaded(snapshot);
}

void keepForSnapshots(SqliteConnection &connection,
                      std::int64_t primaryKey,
                      const EntityDescription &entity,
                      const std::vector<int> *changing)
{
    const auto &attributes = entity.attributes();
    // Without `changing` (a deletion) each attribute that loads on read counts; otherwise only
    // those whose position is listed.
    const auto kept = [&](size_t i) {
        return attributes[i].loadsOnRead
               && (!changing || std::ranges::find(*changing, static_cast<int>(i)) != changing->end());
    };
    // A save of a few attributes looks at those alone.
    const bool anyKept = changing ? std::ranges::any_of(
                             *changing,
                             [&](int index) { return attributes[static_cast<size_t>(index)].loadsOnRead; })
                                  : std::ranges::any_of(attributes, &AttributeDescription::loadsOnRead);
    if (!anyKept)
        return; // the large values stay as they are: every snapshot reads them right from the row
    std::vector<std::shared_ptr<SnapshotColumnReader>> holders;
    for (const std::weak_ptr<SnapshotColumnReader> &weak : connection.snapshots)
        if (std::shared_ptr<SnapshotColumnReader> snapshot = weak.lock();
            snapshot && snapshot->covers(primaryKey))
            holders.push_back(std::move(snapshot));
    if (holders.empty())
        return;
    for (size_t i = 0; i < attributes.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!kept(i))
            continue;
        // Read at most once per attribute, and only if some holder lacks it. A holder's first copy
        // stays: a snapshot taken at value A keeps A when B is saved, and a later save of C copies
        // B only for snapshots taken in between.
        std::optional<StoreValue> old;
        for (const std::shared_ptr<SnapshotColumnReader> &snapshot : holders) {
            if (snapshot->keeps(primaryKey, index))
                continue;
            if (!old)
                old = connection.lazySource->loadValue(primaryKey, entity, index);
            snapshot->keep(primaryKey, index, *old);
        }
    }
}
