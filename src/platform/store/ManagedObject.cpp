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

void ManagedObject::ChangedAttributes::insert(int index)
{
    int *at = std::lower_bound(m_indexes.get(), m_indexes.get() + m_size, index);
    if (at != end() && *at == index)
        return;
    const auto offset = static_cast<size_t>(at - begin());
    if (m_size == m_capacity) {
        m_capacity = m_capacity ? m_capacity * 2 : 4; // an edit changes a few keys
        auto grown = std::make_unique<int[]>(m_capacity);
        std::copy(begin(), end(), grown.get());
        m_indexes = std::move(grown);
    }
    int *const indexes = m_indexes.get();
    std::copy_backward(indexes + offset, indexes + m_size, indexes + m_size + 1);
    indexes[offset] = index;
    ++m_size;
}
