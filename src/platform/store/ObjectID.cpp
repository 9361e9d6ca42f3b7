// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectID.h"

#include "platform/store/EntityDescription.h"

namespace
{
// Hands out temporary identities and renders ids for logs. One atomic counter, shared by all
// entities, numbers new ids from 1; they are stored negated, so the sign alone separates the
// kinds: -7 prints as t7, 42 as p42.
std::atomic<std::int64_t> nextTemporaryNumber{1};
}

ObjectID ObjectID::makeTemporary(const EntityDescription &entity)
{
    auto *identity = new Identity;
    identity->entity = &entity;
    identity->key.store(-nextTemporaryNumber.fetch_add(1), std::memory_order_relaxed);
    return ObjectID(identity);
}

QString ObjectID::description() const
{
    if (!m_identity)
        return QStringLiteral("x-store://nil");
    const std::int64_t key = m_identity->key.load(std::memory_order_acquire);
    return QStringLiteral("x-store://%1/%2%3")
        .arg(m_identity->entity->name(), key > 0 ? QStringLiteral("p") : QStringLiteral("t"))
        .arg(key > 0 ? key : -key);
}
