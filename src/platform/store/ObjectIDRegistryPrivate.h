// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/StoreRecord.h"

#include <cstdint>
#include <mutex>
#include <vector>

// The permanent ids of one store, by primary key, so that every context that reads a row gets the one id
// of its record. Shared by a root context and all its descendants; safe from any thread. An id nobody
// else holds any more is dropped when the table next fills up, and made again when its row is read next.
class ObjectIDRegistry
{
public:
    ObjectIDRegistry() = default;
    ObjectIDRegistry(const ObjectIDRegistry &) = delete;
    ObjectIDRegistry &operator=(const ObjectIDRegistry &) = delete;
    ~ObjectIDRegistry();

    // The id of the stored row, made on first use.
    ObjectID idForPrimaryKey(const EntityDescription &entity, std::int64_t primaryKey);

    // The ids of the stored rows, in their order, under one holding of the lock.
    std::vector<ObjectID> idsForRows(const std::vector<StoreRecord> &rows);

    // Turns a temporary id permanent after its record was written under the primary key.
    void makePermanent(const ObjectID &id, std::int64_t primaryKey);

    // The ids kept, those in use elsewhere or not (for tests).
    size_t size() const;

private:
    using Identity = ObjectID::Identity;

    // The slot of the key: its identity's, else the empty one where it belongs.
    Identity *&slotFor(std::int64_t primaryKey);
    // The id of the key, made on first use, with the lock held and room made.
    ObjectID idFor(const EntityDescription &entity, std::int64_t primaryKey);
    // Room for so many more: when they would fill the table over three quarters, drops the ids held by
    // the registry alone, and grows if still needed.
    void makeRoom(size_t more);

    mutable std::mutex m_lock;
    // Open addressing by primary key, linear probing, a power of two long; each identity counts the
    // registry's hold once.
    std::vector<Identity *> m_slots;
    size_t m_count = 0;
};
