// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectIDRegistryPrivate.h"

ObjectID ObjectIDRegistry::idForPrimaryKey(const EntityDescription &entity, std::int64_t primaryKey)
{
    std::lock_guard guard(m_lock);
    auto &slot = m_ids[primaryKey];
    if (auto identity = slot.lock())
        return ObjectID(std::move(identity));
    auto identity = std::make_shared<ObjectID::Identity>();
    identity->entity = &entity;
    identity->primaryKey = primaryKey;
    slot = identity;
    return ObjectID(std::move(identity));
}

void ObjectIDRegistry::makePermanent(const ObjectID &id, std::int64_t primaryKey)
{
    std::lock_guard guard(m_lock);
    id.m_identity->primaryKey = primaryKey;
    m_ids[primaryKey] = id.m_identity;
}
