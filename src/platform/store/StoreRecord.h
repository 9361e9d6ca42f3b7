// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/StoreValue.h"

#include <cstdint>
#include <memory>
#include <vector>

class LazyValueSource;
class ModelDescription;

// The values of one row of the store, by attribute of its entity: a new record starts with the model's
// defaults and no primary key; a fetched one carries its row's primary key, and its large values are
// read from the store when first asked for. A value type: a context keeps one per object and copies
// are independent. Not safe to change from two threads at once.
class StoreRecord
{
public:
    // A new record of the entity, with the model's defaults. The record keeps the model alive.
    StoreRecord(std::shared_ptr<const ModelDescription> model, const EntityDescription &entity);

    // A record for a stored row: every value nil until the store fills it in, no defaults copied.
    struct StoredRow {
        std::int64_t primaryKey;
    };

    StoreRecord(std::shared_ptr<const ModelDescription> model,
                const EntityDescription &entity,
                StoredRow row);

    const EntityDescription &entity() const { return *m_entity; }

    // 0 until the record was written to the store.
    std::int64_t primaryKey() const { return m_primaryKey; }

    void setPrimaryKey(std::int64_t primaryKey) { m_primaryKey = primaryKey; }

    // Asks the processor to bring the values near, for a reader of many records that will read this one
    // soon: a record's values lie wherever it was allocated, and a read that waits for memory is slow.
    void prefetch() const
    {
        const char *begin = reinterpret_cast<const char *>(m_slots.begin());
        const char *end = reinterpret_cast<const char *>(m_slots.end());
        for (const char *line = begin; line < end; line += 64)
            __builtin_prefetch(line);
    }

    // True when the entity has an attribute of that name.
    bool hasKey(const QString &key) const { return m_entity->attributeIndex(key) >= 0; }

    // Throws StoreError(unknownKey) for a key the entity lacks, and the store's error when a large value
    // cannot be read.
    StoreValue value(const QString &key) const;
    StoreValue value(int attributeIndex) const;
    // value(attributeIndex).textOrNone(), decimalOrNone() and dateOrNone() with no StoreValue between, for
    // the readers of many records.
    QString textAt(int attributeIndex) const;
    std::optional<Decimal> decimalAt(int attributeIndex) const;
    QDateTime dateAt(int attributeIndex) const;

    // Throws StoreError: unknownKey, or badValue when the attribute's type cannot hold the value (the
    // value is converted where it can: an integer for a decimal, 1 for a Boolean, ...).
    void setValue(const QString &key, const StoreValue &value);
    void setValue(int attributeIndex, const StoreValue &value);

    // Sets the value as setValue() does, leaving the value before in `old` (read from the store first
    // when it was not yet); true when the value held now differs from it.
    bool replaceValue(int attributeIndex, const StoreValue &value, StoreValue &old);

    // False for a large value that has not been read from the store yet.
    bool isLoaded(int attributeIndex) const;

    // True while some large value has not been read from the store.
    bool hasUnloadedValues() const;

    // Lets the large values not read yet come from another source (the same row, as kept by it).
    void rebindUnloaded(std::shared_ptr<const LazyValueSource> source)
    {
        if (hasUnloadedValues())
            m_lazySource = std::move(source);
    }

    // For the store: a value as read from its row, and a large value left for later.
    void setLoadedValue(int attributeIndex, StoreValue value);
    void setUnloaded(int attributeIndex, std::shared_ptr<const LazyValueSource> source);

    // For the store, filling a record made for a stored row attribute after attribute, in index order,
    // each index once (nil needs no call): room for exactly so many values that fit 8 bytes and so many
    // others, then a value that fits 8 bytes (a Boolean, an integer, a double's bits, a date's UTC
    // milliseconds), any other value, or a large value left for later.
    void reserveAppended(size_t plainValues, size_t otherValues);
    void appendPlainValue(int attributeIndex, StoreValue::Kind kind, std::int64_t bits);
    void appendValue(int attributeIndex, StoreValue value);
    void appendText(int attributeIndex, QString text);
    void appendDecimal(int attributeIndex, const StoreValue::PackedDecimal &decimal);
    void appendUnloaded(int attributeIndex, const std::shared_ptr<const LazyValueSource> &source);

private:
    // A context keeps a record per object, often for a hundred thousand objects, and most attributes
    // of a row are nil: only the values that are not nil are kept, one 32-byte slot each, sorted by
    // attribute index. Integers, doubles and dates are kept as their 8 bytes, texts and bytes as
    // themselves (implicitly shared), decimals packed; Booleans of the first 64 attributes take two bits.
    class Slot
    {
    public:
        // A large value beyond the first 64 attributes that is still in the store.
        static Slot unloaded(std::uint16_t index);
        static Slot plain(std::uint16_t index, StoreValue::Kind kind, std::int64_t bits);
        static Slot text(std::uint16_t index, QString text);
        static Slot decimal(std::uint16_t index, const StoreValue::PackedDecimal &decimal);
        // Any value but nil.
        static Slot of(std::uint16_t index, StoreValue value);

        Slot(const Slot &other);
        Slot(Slot &&other) noexcept;
        Slot &operator=(const Slot &other);
        Slot &operator=(Slot &&other) noexcept;
        ~Slot();

        std::uint16_t index() const { return m_index; }

        StoreValue::Kind kind() const { return m_kind; }

        // The held value of its own kind only.
        const QString &text() const { return m_text; }

        Decimal decimal() const { return m_decimal.unpacked(); }

        QDateTime date() const { return QDateTime::fromMSecsSinceEpoch(m_bits, Qt::UTC); }

        bool isUnloaded() const { return m_kind == StoreValue::Kind::null; }

        StoreValue value() const;

    private:
        Slot(std::uint16_t index, StoreValue::Kind kind)
            : m_bits(0)
            , m_index(index)
            , m_kind(kind)
        {
        }

        void destroy();
        void construct(const Slot &other);
        void construct(Slot &&other);

        union {
            std::int64_t m_bits; // the integer, the Boolean, the double's bits or a date's UTC milliseconds
            QString m_text;
            QByteArray m_data;
            StoreValue::PackedDecimal m_decimal;
        };

        std::uint16_t m_index;
        StoreValue::Kind m_kind; // nil for a large value not read yet
    };

    // The slots, in exactly the room asked for: a vector's 8 bytes more per record would cost a context
    // of 100,000 objects 1.6 MB, as its objects' allocations go up in 16-byte steps.
    class Slots
    {
    public:
        Slots() = default;
        Slots(const Slots &other);
        Slots(Slots &&other) noexcept;
        Slots &operator=(const Slots &other);
        Slots &operator=(Slots &&other) noexcept;
        ~Slots();

        Slot *begin() const { return m_data; }

        Slot *end() const { return m_data + m_size; }

        bool empty() const { return m_size == 0; }

        size_t size() const { return m_size; }

        const Slot &back() const { return m_data[m_size - 1]; }

        void reserve(size_t capacity);
        void push_back(Slot slot);
        void insert(Slot *at, Slot slot);
        void erase(Slot *at);

    private:
        void clear();

        Slot *m_data = nullptr;
        std::uint32_t m_size = 0;
        std::uint32_t m_capacity = 0;
    };

    int requireIndex(const QString &key) const;
    // The value as the attribute holds it. Throws StoreError(badValue).
    StoreValue coerced(int attributeIndex, const StoreValue &value) const;
    StoreValue storedValue(int attributeIndex) const;
    // The slot that holds the attribute's value, read from the store first when it was not yet; none for
    // nil and for a Boolean (kept as bits).
    const Slot *loadedSlot(int attributeIndex) const;
    void putValue(int attributeIndex, StoreValue value) const;
    Slot *slotAt(std::uint16_t index) const;
    bool takeUnloaded(std::uint16_t index) const;

    // The entity, keeping its model alive.
    std::shared_ptr<const EntityDescription> m_entity;
    std::int64_t m_primaryKey = 0;
    // Booleans of the first 64 attributes are bits: which are set, and which of those are true.
    mutable std::uint64_t m_booleanSet = 0;
    mutable std::uint64_t m_booleanTrue = 0;
    mutable Slots m_slots;
    // The first 64 attributes whose value is still in the store (beyond them, unloaded slots).
    mutable std::uint64_t m_unloaded = 0;
    std::shared_ptr<const LazyValueSource> m_lazySource;
};
