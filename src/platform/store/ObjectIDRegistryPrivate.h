// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>

#include <cstdint>
#include <memory>
#include <mutex>

// The permanent ids of one store, by primary key, so that every context that reads a row gets the one id
// of its record. Holds the ids weakly: an id nobody uses any more is made again when the row is read
// next. Shared by a root context and all its descendants; safe from any thread.
class ObjectIDRegistry
{
public:
    // The id of the stored row, made on first use.
    ObjectID idForPrimaryKey(const EntityDescription &entity, std::int64_t primaryKey);

    // Turns a temporary id permanent after its record was written under the primary key.
    void makePermanent(const ObjectID &id, std::int64_t primaryKey);

private:
    std::mutex m_lock;
    QHash<std::int64_t, std::weak_ptr<ObjectID::Identity>> m_ids;
};
