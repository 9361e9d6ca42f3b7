// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ObjectID.h"

#include "platform/store/EntityDescription.h"

namespace
{
std::atomic<std::int64_t> nextTemporaryNumber{1};
}

ObjectID ObjectID::makeTemporary(const EntityDescription &entity)
{
    auto identity = std::make_shared<Identity>();
    identity->entity = &entity;
    identity->temporaryNumber = nextTemporaryNumber.fetch_add(1);
    return ObjectID(std::move(identity));
}

QString ObjectID::description() const
{
    if (!m_identity)
        return QStringLiteral("x-store://nil");
    const std::int64_t key = primaryKey();
    return QStringLiteral("x-store://%1/%2%3")
        .arg(m_identity->entity->name(), key ? QStringLiteral("p") : QStringLiteral("t"))
        .arg(key ? key : m_identity->temporaryNumber);
}
