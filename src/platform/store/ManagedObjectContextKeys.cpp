// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/ObjectIDRegistryPrivate.h"
#include "platform/store/StoreError.h"

#include <unordered_map>

namespace
{

// Below this many registered objects a plain fetch is cheaper than asking which rows match first.
constexpr size_t fewRegistered = 256;

} // namespace

// A refetch of a list that is loaded already (another node, another search) asks the store which rows
// match, in order, and reads only those not registered yet; the objects registered are handed out as a
// fetch of whole rows would hand them out.
bool ManagedObjectContextPrivate::answerFromRegistered(const FetchRequest &request,
                                                       QList<ManagedObject *> &result)
{
    if (m_objects.size() < fewRegistered)
        return false;
    std::vector<SqliteStore::StoredKey> keys;
    try {
        keys = m_store->fetchKeys(request);
    } catch (const StoreError &error) {
        if (error.errorCase() != StoreError::Case::computedKeyInSql)
            throw;
        return false;
    }
    std::vector<ManagedObject *> found(keys.size(), nullptr);
    std::vector<std::int64_t> missing;
    for (size_t i = 0; i < keys.size(); ++i) {
        found[i] = registeredObject(m_registry->idForPrimaryKey(*keys[i].entity, keys[i].primaryKey));
        if (!found[i])
            missing.push_back(keys[i].primaryKey);
    }
    // Mostly new rows read faster in one pass than one by one.
    if (missing.size() > keys.size() / 4 + fewRegistered)
        return false;
    ++m_storeFetchCount;
    std::unordered_map<std::int64_t, StoreRecord> rows;
    for (StoreRecord &row : m_store->fetchByPrimaryKeys(missing, largeValues()))
        rows.emplace(row.primaryKey(), std::move(row));
    result.reserve(static_cast<qsizetype>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        if (found[i]) {
            result.append(found[i]);
            continue;
        }
        // A row deleted since the keys were read is left out, as the store leaves it out.
        const auto row = rows.find(keys[i].primaryKey);
        if (row != rows.end())
            result.append(
                objectForRow(m_registry->idForPrimaryKey(row->second.entity(), row->first), row->second));
    }
    return true;
}
