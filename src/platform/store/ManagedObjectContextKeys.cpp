// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObjectContextPrivate.h"
#include "platform/store/ObjectIDRegistryPrivate.h"
#include "platform/store/StoreError.h"

#include <optional>
#include <vector>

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
    std::vector<ObjectID> missingIDs;
    for (size_t i = 0; i < keys.size(); ++i) {
        ObjectID id = m_registry->idForPrimaryKey(*keys[i].entity, keys[i].primaryKey);
        found[i] = registeredObject(id);
        if (!found[i]) {
            missing.push_back(keys[i].primaryKey);
            missingIDs.push_back(std::move(id));
        }
    }
    // Mostly new rows read faster in one pass than one by one.
    if (missing.size() > keys.size() / 4 + fewRegistered)
        return false;
    ++m_storeFetchCount;
    // The rows come in the order asked for; a row deleted since the keys were read is left out, as the
    // store leaves it out.
    std::vector<StoreRecord> rows = m_store->fetchByPrimaryKeys(missing, largeValues());
    auto row = rows.begin();
    auto missingID = missingIDs.begin();
    result.reserve(static_cast<qsizetype>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        if (found[i]) {
            result.append(found[i]);
            continue;
        }
        if (row != rows.end() && row->primaryKey() == keys[i].primaryKey) {
            result.append(objectForRow(std::move(*missingID), *row));
            ++row;
        }
        ++missingID;
    }
    return true;
}

std::optional<std::vector<std::int64_t>> ManagedObjectContextPrivate::keysFromStore(
    const FetchRequest &request,
    Keys keys,
    const std::vector<std::int64_t> &among)
{
    // Matching keys answer a set: the order and the limit play no part.
    FetchRequest asked = request;
    if (keys != Keys::inOrder) {
        asked.sortDescriptors.clear();
        asked.fetchLimit = 0;
    }
    if (!storeAlone(asked, ancestorOverlays()))
        return std::nullopt;
    ++m_storeFetchCount;
    try {
        if (keys == Keys::matching)
            return m_store->fetchMatchingKeys(asked);
        if (keys == Keys::among)
            return m_store->fetchKeysAmong(asked, among);
        const std::vector<SqliteStore::StoredKey> stored = m_store->fetchKeys(asked);
        std::vector<std::int64_t> primaryKeys;
        primaryKeys.reserve(stored.size());
        for (const SqliteStore::StoredKey &key : stored)
            primaryKeys.push_back(key.primaryKey);
        return primaryKeys;
    } catch (const StoreError &error) {
        if (error.errorCase() != StoreError::Case::computedKeyInSql)
            throw;
    }
    return std::nullopt;
}
