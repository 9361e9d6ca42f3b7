// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ManagedObject.h"

#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

// Reads and writes one record's values on behalf of its context. An AttributeKey that resolves to
// a stored attribute is read straight from the record by index; other reads go through the
// context, which also knows the computed keys. Every write goes through the context, so that it
// can list the object as changed, and comes back through markChanged() to the index set at the
// end.
StoreValue ManagedObject::value(const QString &key) const
{
    return m_context->valueOf(m_record, key);
}

StoreValue ManagedObject::value(const AttributeKey &key) const
{
    if (const int index = key.indexIn(m_record.entity()); index >= 0)
        return m_record.value(index);
    return m_context->valueOf(m_record, key.name());
}

QString ManagedObject::text(const AttributeKey &key) const
{
    if (const int index = key.indexIn(m_record.entity()); index >= 0)
        return m_record.textAt(index);
    return m_context->valueOf(m_record, key.name()).textOrNone();
}

std::optional<Decimal> ManagedObject::decimal(const AttributeKey &key) const
{
    if (const int index = key.indexIn(m_record.entity()); index >= 0)
        return m_record.decimalAt(index);
    return m_context->valueOf(m_record, key.name()).decimalOrNone();
}

QDateTime ManagedObject::date(const AttributeKey &key) const
{
    if (const int index = key.indexIn(m_record.entity()); index >= 0)
        return m_record.dateAt(index);
    return m_context->valueOf(m_record, key.name()).dateOrNone();
}

void ManagedObject::setValue(const QString &key, const StoreValue &value)
{
    m_context->setValue(this, key, value, true);
}

void ManagedObject::setPrimitiveValue(const QString &key, const StoreValue &value)
{
    m_context->setValue(this, key, value, false);
}

void ManagedObject::setPrimitiveValue(const AttributeKey &key, const StoreValue &value)
{
    if (const int index = key.indexIn(m_record.entity()); index >= 0)
        m_context->setValueAt(this, index, value, false);
    else
        m_context->setValue(this, key.name(), value, false); // throws unknownKey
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
    const int *const first = begin();
    // The list stays sorted and free of duplicates: with 2 and 7 kept, adding 5 finds offset 1,
    // and adding 7 returns.
    const int *const at = std::lower_bound(first, first + m_size, index);
    if (at != first + m_size && *at == index)
        return;
    const auto offset = static_cast<size_t>(at - first);
    if (m_size == m_capacity) {
        const std::uint32_t capacity = m_capacity * 2;
        int *const grown = new int[capacity];
        // Copied before m_heap is assigned, because the first growth, from 2 to 4, writes the
        // pointer over the inline indexes in the same union.
        std::copy(first, first + m_size, grown);
        if (m_capacity > inlineCapacity)
            delete[] m_heap;
        m_heap = grown;
        m_capacity = capacity;
    }
    int *const indexes = m_capacity > inlineCapacity ? m_heap : m_inline;
    // Copied from the back, as the ranges overlap; the 7 moves up one place and leaves offset 1
    // free.
    std::copy_backward(indexes + offset, indexes + m_size, indexes + m_size + 1);
    indexes[offset] = index;
    ++m_size;
}
