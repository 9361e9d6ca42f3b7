// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/AttributeKey.h"
#include "platform/store/ObjectID.h"
#include "platform/store/StoreRecord.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ManagedObjectContext;

// One record as a context holds it: its id, its current values and its state since the context last
// saved (inserted, updated with the changed keys, deleted). Owned by its context, which keeps exactly one
// per id (its identity map); the pointer stays valid until the context resets or is destroyed. Used only
// on its context's queue.
class ManagedObject
{
public:
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    ManagedObjectContext *context() const { return m_context; }

    const ObjectID &objectID() const { return m_id; }

    const EntityDescription &entity() const { return m_record.entity(); }

    // The current value of an attribute or computed key. Throws StoreError(unknownKey).
    StoreValue value(const QString &key) const;
    // The same, for a key that keeps its attribute's index: a stored attribute is read by its index.
    StoreValue value(const AttributeKey &key) const;
    // value(key) read as one kind: StoreValue::textOrNone(), decimalOrNone() and dateOrNone(), a stored
    // attribute's with no StoreValue between.
    QString text(const AttributeKey &key) const;
    std::optional<Decimal> decimal(const AttributeKey &key) const;
    QDateTime date(const AttributeKey &key) const;

    // The notifying setter: the change is signalled, can be undone and is part of the next change
    // notification. Setting the value the key already has does nothing. Throws StoreError (unknownKey,
    // badValue).
    void setValue(const QString &key, const StoreValue &value);

    // The primitive setter: the change is saved with the next save, with no signal, undo or notification.
    void setPrimitiveValue(const QString &key, const StoreValue &value);
    // The same, for a key that keeps its attribute's index.
    void setPrimitiveValue(const AttributeKey &key, const StoreValue &value);

    bool isInserted() const { return m_inserted; }

    // Changed since the last save (and not new).
    bool isUpdated() const { return !m_inserted && !m_changedAttributes.empty(); }

    bool isDeleted() const { return m_deleted; }

    bool hasChanges() const { return m_inserted || m_deleted || !m_changedAttributes.empty(); }

    // The keys changed since the last save.
    QSet<QString> changedKeys() const;

    // The values, for reading in bulk (predicates, sorting). The primary key is the id's.
    const StoreRecord &record() const { return m_record; }

private:
    friend class ManagedObjectContext;
    friend class ManagedObjectContextPrivate;

    ManagedObject(ManagedObjectContext *context, ObjectID id, StoreRecord record)
        : m_context(context)
        , m_id(std::move(id))
        , m_record(std::move(record))
    {
    }

    // Attribute indexes, ascending, each once: a vector's 8 bytes more would cost every fetched object
    // 16 bytes, as allocations go up in 16-byte steps. An edit changes a few keys: up to two indexes
    // are kept in the pointer's room, with no allocation.
    class ChangedAttributes
    {
    public:
        ChangedAttributes() = default;
        ChangedAttributes(const ChangedAttributes &) = delete;
        ChangedAttributes &operator=(const ChangedAttributes &) = delete;

        ~ChangedAttributes()
        {
            if (m_capacity > inlineCapacity)
                delete[] m_heap;
        }

        const int *begin() const { return m_capacity > inlineCapacity ? m_heap : m_inline; }

        const int *end() const { return begin() + m_size; }

        bool empty() const { return m_size == 0; }

        size_t size() const { return m_size; }

        void clear() { m_size = 0; }

        // Adds the index unless it is there.
        void insert(int index);

        // For the store's list of changes.
        operator std::vector<int>() const { return {begin(), end()}; }

    private:
        static constexpr std::uint32_t inlineCapacity = 2;

        union {
            int m_inline[inlineCapacity] = {};
            int *m_heap;
        };

        std::uint32_t m_size = 0;
        std::uint32_t m_capacity = inlineCapacity;
    };

    ManagedObjectContext *m_context;
    ObjectID m_id;
    StoreRecord m_record;

    // Notes the attribute as changed since the last save.
    void markChanged(int index) { m_changedAttributes.insert(index); }

    ChangedAttributes m_changedAttributes; // since the last save
    bool m_inserted = false;
    bool m_deleted = false;
    bool m_listedAsChanged = false; // in its context's list of changed objects
    // Where its context last listed it among the updates to report: a hint, checked before it is used,
    // kept in room the object has anyway.
    std::uint32_t m_pendingUpdate = 0;
};
