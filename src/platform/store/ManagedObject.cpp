// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObject.h"

#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

StoreValue ManagedObject::value(const QString &key) const
{
    return m_context->valueOf(m_record, key);
}

void ManagedObject::setValue(const QString &key, const StoreValue &value)
{
    m_context->setValue(this, key, value, true);
}

void ManagedObject::setPrimitiveValue(const QString &key, const StoreValue &value)
{
    m_context->setValue(this, key, value, false);
}

QSet<QString> ManagedObject::changedKeys() const
{
    QSet<QString> keys;
    for (int index : m_changedAttributes)
        keys.insert(entity().attributes()[static_cast<size_t>(index)].name);
    return keys;
}

void ManagedObject::markChanged(int index)
{
    if (m_changedAttributes.empty())
        m_changedAttributes.reserve(4); // an edit changes a few keys
    const auto at = std::ranges::lower_bound(m_changedAttributes, index);
    if (at == m_changedAttributes.end() || *at != index)
        m_changedAttributes.insert(at, index);
}
