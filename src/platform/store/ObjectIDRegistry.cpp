// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectIDRegistryPrivate.h"

#include <algorithm>
#include <bit>

namespace
{

constexpr size_t smallestTable = 64;

size_t slotIndex(std::int64_t primaryKey, size_t mask)
{
    // Fibonacci hashing: neighbouring keys land apart.
    return static_cast<size_t>((static_cast<std::uint64_t>(primaryKey) * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

} // namespace

ObjectIDRegistry::~ObjectIDRegistry()
{
    for (Identity *identity : m_slots)
        if (identity)
            ObjectID adopted(identity); // gives up the registry's count
}

size_t ObjectIDRegistry::size() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}

ObjectID ObjectIDRegistry::idForPrimaryKey(const EntityDescription &entity, std::int64_t primaryKey)
{
    std::lock_guard guard(m_lock);
    makeRoom(1);
    return idFor(entity, primaryKey);
}

std::vector<ObjectID> ObjectIDRegistry::idsForRows(const std::vector<StoreRecord> &rows)
{
    std::vector<ObjectID> ids;
    ids.reserve(rows.size());
    std::lock_guard guard(m_lock);
    makeRoom(rows.size());
    for (const StoreRecord &row : rows)
        ids.push_back(idFor(row.entity(), row.primaryKey()));
    return ids;
}

ObjectID ObjectIDRegistry::idFor(const EntityDescription &entity, std::int64_t primaryKey)
{
    Identity *&slot = slotFor(primaryKey);
    if (!slot) {
        slot = new Identity;
        slot->entity = &entity;
        slot->key.store(primaryKey, std::memory_order_relaxed);
        ++m_count;
    }
    slot->references.fetch_add(1, std::memory_order_relaxed);
    return ObjectID(slot);
}

void ObjectIDRegistry::makePermanent(const ObjectID &id, std::int64_t primaryKey)
{
    std::lock_guard guard(m_lock);
    id.m_identity->key.store(primaryKey, std::memory_order_release);
    makeRoom(1);
    Identity *&slot = slotFor(primaryKey);
    if (slot == id.m_identity)
        return;
    if (slot)
        ObjectID replaced(slot); // a row written again under its key: the new id answers for it
    else
        ++m_count;
    id.m_identity->references.fetch_add(1, std::memory_order_relaxed);
    slot = id.m_identity;
}

ObjectIDRegistry::Identity *&ObjectIDRegistry::slotFor(std::int64_t primaryKey)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = slotIndex(primaryKey, mask);; i = (i + 1) & mask) {
        Identity *&slot = m_slots[i];
        if (!slot || slot->key.load(std::memory_order_relaxed) == primaryKey)
            return slot;
    }
}

void ObjectIDRegistry::makeRoom(size_t more)
{
    if ((m_count + more) * 4 <= m_slots.size() * 3)
        return;
    // Under the lock an identity whose only count is the registry's is held by nobody else: a new
    // holder gets it only from a holder or from here.
    std::vector<Identity *> kept;
    kept.reserve(m_count);
    for (Identity *identity : m_slots) {
        if (!identity)
            continue;
        if (identity->references.load(std::memory_order_acquire) == 1)
            delete identity;
        else
            kept.push_back(identity);
    }
    // At most half full afterwards, so that the next clean-up is as far away as this one cost.
    const size_t length = std::max(smallestTable, std::bit_ceil((kept.size() + more) * 2 + 2));
    m_slots.assign(length, nullptr);
    m_count = kept.size();
    for (Identity *identity : kept)
        slotFor(identity->key.load(std::memory_order_relaxed)) = identity;
}
