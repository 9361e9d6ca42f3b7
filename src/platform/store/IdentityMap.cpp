// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/IdentityMapPrivate.h"

#include <algorithm>
#include <bit>
#include <utility>

void IdentityMap::reserve(size_t count)
{
    if (count * 4 <= m_slots.size() * 3)
        return;
    std::vector<ManagedObject *> old =
        std::exchange(m_slots, std::vector<ManagedObject *>(std::max<size_t>(16, std::bit_ceil(count * 2))));
    for (ManagedObject *object : old)
        if (object)
            m_slots[slotOf(object->objectID())] = object;
}

size_t IdentityMap::home(const ObjectID &id) const
{
    // Fibonacci hashing of the id's address, whose low bits are always the same.
    return static_cast<size_t>((id.hashValue() * 0x9E3779B97F4A7C15ull) >> 24) & (m_slots.size() - 1);
}

size_t IdentityMap::slotOf(const ObjectID &id) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(id);; i = (i + 1) & mask)
        if (!m_slots[i] || m_slots[i]->objectID() == id)
            return i;
}

ManagedObject *IdentityMap::find(const ObjectID &id) const
{
    return m_slots.empty() ? nullptr : m_slots[slotOf(id)];
}

ManagedObject *IdentityMap::insert(std::unique_ptr<ManagedObject> object)
{
    reserve(m_count + 1);
    ManagedObject *&slot = m_slots[slotOf(object->objectID())];
    if (slot)
        delete slot;
    else
        ++m_count;
    slot = object.release();
    return slot;
}

std::unique_ptr<ManagedObject> IdentityMap::take(ManagedObject *object)
{
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    size_t hole = slotOf(object->objectID());
    if (m_slots[hole] != object)
        return nullptr;
    std::unique_ptr<ManagedObject> taken(object);
    m_slots[hole] = nullptr;
    --m_count;
    // Moves back every later object of the run that may stand in the hole, so that look-ups that
    // stop at the first empty slot still find them.
    for (size_t i = (hole + 1) & mask; m_slots[i]; i = (i + 1) & mask) {
        const size_t wanted = home(m_slots[i]->objectID());
        // The object may move unless its home lies cyclically in (hole, i].
        const bool staysPut = hole <= i ? (hole < wanted && wanted <= i) : (hole < wanted || wanted <= i);
        if (staysPut)
            continue;
        m_slots[hole] = m_slots[i];
        m_slots[i] = nullptr;
        hole = i;
    }
    return taken;
}

void IdentityMap::clear()
{
    std::vector<ManagedObject *> objects = std::exchange(m_slots, {});
    m_count = 0;
    for (ManagedObject *object : objects)
        delete object;
}
