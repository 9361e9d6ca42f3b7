// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/ManagedObject.h"

#include <memory>
#include <vector>

// A context's identity map: its objects, one per id, owned here. Open addressing over the objects
// themselves (each knows its id), so that a context of 100,000 objects spends one pointer and a little
// room on each instead of a node of a linked hash table.
class IdentityMap
{
public:
    IdentityMap() = default;
    IdentityMap(const IdentityMap &) = delete;
    IdentityMap &operator=(const IdentityMap &) = delete;

    ~IdentityMap() { clear(); }

    size_t size() const { return m_count; }

    // Room for so many objects without growing.
    void reserve(size_t count);

    ManagedObject *find(const ObjectID &id) const;

    // The object of the id, else the one `make` returns for it, added (one look-up either way).
    template <typename Make> ManagedObject *findOrAdd(const ObjectID &id, Make &&make)
    {
        reserve(m_count + 1);
        ManagedObject *&slot = m_slots[slotOf(id)];
        if (!slot) {
            std::unique_ptr<ManagedObject> made = make();
            slot = made.release();
            ++m_count;
        }
        return slot;
    }

    // Adds the object under its id; one registered under the id before is destroyed.
    ManagedObject *insert(std::unique_ptr<ManagedObject> object);

    // Takes the object out, unless another one stands for its id.
    std::unique_ptr<ManagedObject> take(ManagedObject *object);

    // Destroys every object.
    void clear();

private:
    // The index of the id's object, else of the empty slot where it belongs.
    size_t slotOf(const ObjectID &id) const;
    size_t home(const ObjectID &id) const;

    std::vector<ManagedObject *> m_slots; // a power of two long, at most three quarters full
    size_t m_count = 0;
};
