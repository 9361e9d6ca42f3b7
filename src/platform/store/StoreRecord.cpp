// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/StoreRecord.h"

#include "platform/store/LazyValueSourcePrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/StoreError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace
{

// Error texts name the kind only: a value may be document text, which never goes to a log.
QString kindName(StoreValue::Kind kind)
{
    switch (kind) {
    case StoreValue::Kind::null:
        return u"nil"_s;
    case StoreValue::Kind::boolean:
        return u"a Boolean"_s;
    case StoreValue::Kind::integer:
        return u"an integer"_s;
    case StoreValue::Kind::real:
        return u"a double"_s;
    case StoreValue::Kind::decimal:
        return u"a decimal"_s;
    case StoreValue::Kind::text:
        return u"a text"_s;
    case StoreValue::Kind::data:
        return u"data"_s;
    case StoreValue::Kind::date:
        return u"a date"_s;
    }
    return {};
}

} // namespace

// A new record takes every attribute's default. putValue sorts them by form: Booleans of the first
// 64 attributes become bits in two masks, nil takes no space, and everything else becomes a slot.
StoreRecord::StoreRecord(std::shared_ptr<const ModelDescription> model, const EntityDescription &entity)
    : m_entity(std::move(model), &entity)
{
    const auto &attributes = entity.attributes();
    // Slots and masks work with 16-bit indexes; a larger index would wrap round and name another
    // attribute.
    Q_ASSERT(attributes.size() <= std::numeric_limits<std::uint16_t>::max());
    for (size_t i = 0; i < attributes.size(); ++i)
        putValue(static_cast<int>(i), attributes[i].defaultValue);
}

// A record of a stored row starts without values, not even defaults. The append methods fill it,
// and an attribute they leave out reads as nil.
StoreRecord::StoreRecord(std::shared_ptr<const ModelDescription> model,
                         const EntityDescription &entity,
                         StoredRow row)
    : m_entity(std::move(model), &entity)
    , m_primaryKey(row.primaryKey)
{
    Q_ASSERT(entity.attributes().size() <= std::numeric_limits<std::uint16_t>::max());
}

// Throws for an unknown key instead of answering nil, so a wrong name cannot pass for a missing
// value.
int StoreRecord::requireIndex(const QString &key) const
{
    const int index = m_entity->attributeIndex(key);
    if (index < 0)
        throw StoreError(StoreError::Case::unknownKey,
                         u"Key '"_s + key + u"' is not supported by entity '"_s + m_entity->name() + u"'"_s);
    return index;
}

StoreValue StoreRecord::value(const QString &key) const
{
    return value(requireIndex(key));
}

StoreValue StoreRecord::value(int attributeIndex) const
{
    if (!isLoaded(attributeIndex)) {
        // Loaded once, then kept: the record is a snapshot of its row.
        StoreValue loaded = m_lazySource->loadValue(m_primaryKey, *m_entity, attributeIndex);
        // Cleared only after the load, so if loadValue throws, the attribute stays unloaded and
        // the next read tries again. This writes to the record inside a const method: threads that
        // share a record need a lock, or all its values loaded first.
        takeUnloaded(static_cast<std::uint16_t>(attributeIndex));
        putValue(attributeIndex, loaded);
        return loaded;
    }
    return storedValue(attributeIndex);
}

// Gives the slot itself, so the typed readers below need not build a StoreValue. The pointer holds
// only until the slots next change, which loading another attribute can cause.
const StoreRecord::Slot *StoreRecord::loadedSlot(int attributeIndex) const
{
    // Called for its effect alone. The slot is looked up afterwards because loading can insert one
    // and move the array.
    if (!isLoaded(attributeIndex))
        value(attributeIndex);
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    // A Boolean held in the masks has no slot, so the typed readers treat it like nil.
    if (index < 64 && (m_booleanSet & (std::uint64_t{1} << index)) != 0)
        return nullptr;
    const auto slot = slotAt(index);
    return slot != m_slots.end() && slot->index() == index ? slot : nullptr;
}

// A text slot is read directly; a slot of another kind goes through StoreValue's own conversion.
// Without a slot the result is a null string.
QString StoreRecord::textAt(int attributeIndex) const
{
    const Slot *slot = loadedSlot(attributeIndex);
    if (slot && slot->kind() == StoreValue::Kind::text)
        return slot->text();
    return slot ? slot->value().textOrNone() : QString();
}

// Takes the same two ways as textAt, with nullopt when there is no slot.
std::optional<Decimal> StoreRecord::decimalAt(int attributeIndex) const
{
    const Slot *slot = loadedSlot(attributeIndex);
    if (slot && slot->kind() == StoreValue::Kind::decimal)
        return slot->decimal();
    return slot ? slot->value().decimalOrNone() : std::nullopt;
}

// Works as textAt does; an invalid QDateTime stands for no slot.
QDateTime StoreRecord::dateAt(int attributeIndex) const
{
    const Slot *slot = loadedSlot(attributeIndex);
    if (slot && slot->kind() == StoreValue::Kind::date)
        return slot->date();
    return slot ? slot->value().dateOrNone() : QDateTime();
}

// MARK: slots

StoreRecord::Slot StoreRecord::Slot::unloaded(std::uint16_t index)
{
    // The null kind is free to mean "not loaded yet", because putValue and appendValue keep nil as
    // no slot at all.
    return Slot(index, StoreValue::Kind::null);
}

// The bits must already be in the form that value() decodes: 0 or 1 for a Boolean, the number
// itself for an integer, a double's bit pattern, or a date's milliseconds.
StoreRecord::Slot StoreRecord::Slot::plain(std::uint16_t index, StoreValue::Kind kind, std::int64_t bits)
{
    Slot slot(index, kind);
    slot.m_bits = bits;
    return slot;
}

StoreRecord::Slot StoreRecord::Slot::text(std::uint16_t index, QString text)
{
    Slot slot(index, StoreValue::Kind::text);
    // Built in place, as the storage holds no string yet that could be assigned to.
    new (&slot.m_text) QString(std::move(text));
    return slot;
}

StoreRecord::Slot StoreRecord::Slot::decimal(std::uint16_t index, const StoreValue::PackedDecimal &decimal)
{
    Slot slot(index, StoreValue::Kind::decimal);
    slot.m_decimal = decimal;
    return slot;
}

StoreRecord::Slot StoreRecord::Slot::of(std::uint16_t index, StoreValue value)
{
    const StoreValue::Kind kind = value.kind();
    Q_ASSERT(kind != StoreValue::Kind::null);
    Slot slot(index, kind);
    switch (kind) {
    case StoreValue::Kind::boolean:
        slot.m_bits = value.toBool() ? 1 : 0;
        break;
    case StoreValue::Kind::integer:
        slot.m_bits = value.toInt64();
        break;
    case StoreValue::Kind::real:
        // Keeps the exact bit pattern rather than converting the number: 1.0 is held as
        // 0x3FF0000000000000, not as 1.
        slot.m_bits = std::bit_cast<std::int64_t>(value.toDouble());
        break;
    case StoreValue::Kind::date:
        // A date value is always a valid UTC time of millisecond precision: its milliseconds are all of it.
        slot.m_bits = value.toDate().toMSecsSinceEpoch();
        break;
    case StoreValue::Kind::decimal:
        slot.m_decimal = StoreValue::PackedDecimal::of(value.toDecimal());
        break;
    case StoreValue::Kind::text:
        new (&slot.m_text) QString(value.toText());
        break;
    case StoreValue::Kind::data:
        new (&slot.m_data) QByteArray(value.toData());
        break;
    case StoreValue::Kind::null:
        break;
    }
    return slot;
}

StoreRecord::Slot::Slot(const Slot &other)
    : m_index(other.m_index)
    , m_kind(other.m_kind)
{
    // Index and kind are set first, since construct chooses the member to build by the kind.
    construct(other);
}

StoreRecord::Slot::Slot(Slot &&other) noexcept
    : m_index(other.m_index)
    , m_kind(other.m_kind)
{
    // The source keeps its kind and a valid, moved-from member, which its own destructor still
    // ends.
    construct(std::move(other));
}

StoreRecord::Slot &StoreRecord::Slot::operator=(const Slot &other)
{
    if (this != &other) {
        // Must run while m_kind still names the old content; with the new kind it would end the
        // wrong member or leak the old one. The self check above keeps it from destroying the
        // value about to be copied.
        destroy();
        m_index = other.m_index;
        m_kind = other.m_kind;
        construct(other);
    }
    return *this;
}

StoreRecord::Slot &StoreRecord::Slot::operator=(Slot &&other) noexcept
{
    if (this != &other) {
        destroy();
        m_index = other.m_index;
        m_kind = other.m_kind;
        construct(std::move(other));
    }
    return *this;
}

StoreRecord::Slot::~Slot()
{
    destroy();
}

// Only texts and bytes own memory. The kind is left as it was, so a construct must follow unless
// the slot itself is ending; a second call would destroy the member twice.
void StoreRecord::Slot::destroy()
{
    if (m_kind == StoreValue::Kind::text)
        m_text.~QString();
    else if (m_kind == StoreValue::Kind::data)
        m_data.~QByteArray();
}

// Into a slot whose kind is other's and whose storage holds nothing.
void StoreRecord::Slot::construct(const Slot &other)
{
    if (m_kind == StoreValue::Kind::text)
        new (&m_text) QString(other.m_text);
    else if (m_kind == StoreValue::Kind::data)
        new (&m_data) QByteArray(other.m_data);
    else if (m_kind == StoreValue::Kind::decimal)
        m_decimal = other.m_decimal;
    else
        m_bits = other.m_bits;
}

void StoreRecord::Slot::construct(Slot &&other)
{
    if (m_kind == StoreValue::Kind::text)
        new (&m_text) QString(std::move(other.m_text));
    else if (m_kind == StoreValue::Kind::data)
        new (&m_data) QByteArray(std::move(other.m_data));
    else if (m_kind == StoreValue::Kind::decimal)
        m_decimal = other.m_decimal;
    else
        m_bits = other.m_bits;
}

// Reverses Slot::of. An unloaded slot also reads as nil here, so whoever needs the real value has
// to check isLoaded first.
StoreValue StoreRecord::Slot::value() const
{
    switch (m_kind) {
    case StoreValue::Kind::null:
        return {};
    case StoreValue::Kind::boolean:
        return m_bits != 0;
    case StoreValue::Kind::integer:
        return m_bits;
    case StoreValue::Kind::real:
        return std::bit_cast<double>(m_bits);
    case StoreValue::Kind::date:
        return date();
    case StoreValue::Kind::decimal:
        return decimal();
    case StoreValue::Kind::text:
        return m_text;
    case StoreValue::Kind::data:
        return m_data;
    }
    return {};
}

// MARK: values by index

StoreRecord::Slots::Slots(const Slots &other)
{
    // Allocates once and exactly, so a copy has no spare room until it grows.
    reserve(other.m_size);
    for (const Slot &slot : other)
        push_back(slot);
}

// The source is left empty with a null pointer, so its destructor frees nothing.
StoreRecord::Slots::Slots(Slots &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
{
}

StoreRecord::Slots &StoreRecord::Slots::operator=(const Slots &other)
{
    if (this != &other) {
        // The copy is finished before anything is given up: if it throws, this list is unchanged.
        Slots copy(other);
        *this = std::move(copy);
    }
    return *this;
}

StoreRecord::Slots &StoreRecord::Slots::operator=(Slots &&other) noexcept
{
    if (this != &other) {
        // Ends the slots held so far, which would leak once the pointer is overwritten.
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

StoreRecord::Slots::~Slots()
{
    clear();
}

void StoreRecord::Slots::clear()
{
    // The buffer is raw memory from reserve, so slots are destroyed and memory freed in separate
    // steps. On an empty list both do nothing.
    std::destroy(begin(), end());
    ::operator delete(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

// A slot holds nothing that points into itself (its texts and bytes are relocatable, as Qt's containers
// treat them), so slots move by copying their bytes.
static_assert(QTypeInfo<QString>::isRelocatable && QTypeInfo<QByteArray>::isRelocatable);

void StoreRecord::Slots::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    Q_ASSERT(capacity <= std::numeric_limits<std::uint16_t>::max() + size_t{1});
    auto *data = static_cast<Slot *>(::operator new(capacity * sizeof(Slot)));
    // After the byte copy the slots live in the new buffer. The old one is freed without running
    // their destructors, which would release texts still in use.
    if (m_size)
        std::memcpy(static_cast<void *>(data), static_cast<const void *>(m_data), m_size * sizeof(Slot));
    ::operator delete(m_data);
    m_data = data;
    m_capacity = static_cast<std::uint32_t>(capacity);
}

void StoreRecord::Slots::push_back(Slot slot)
{
    insert(end(), std::move(slot));
}

void StoreRecord::Slots::insert(Slot *at, Slot slot)
{
    // Kept as an offset because reserve may free the buffer that the pointer refers to.
    const size_t offset = static_cast<size_t>(at - m_data);
    // Grows by half, but by at least 2: capacities run 2, 4, 6, 9, 13.
    if (m_size == m_capacity)
        reserve(m_size + std::max<size_t>(m_size / 2, 2)); // grows only when changed, not when read
    at = m_data + offset;
    if (at != end())
        std::memmove(static_cast<void *>(at + 1),
                     static_cast<const void *>(at),
                     static_cast<size_t>(end() - at) * sizeof(Slot));
    // Constructed, not assigned: the bytes left in the gap are a stale copy of the slot just moved
    // up, and assigning would destroy that slot's text.
    new (at) Slot(std::move(slot));
    ++m_size;
}

// The size drops before the move, so end() then marks the old last slot. Erasing the second of 5
// slots moves the 3 behind it down by one.
void StoreRecord::Slots::erase(Slot *at)
{
    std::destroy_at(at);
    --m_size;
    if (at != end())
        std::memmove(static_cast<void *>(at),
                     static_cast<const void *>(at + 1),
                     static_cast<size_t>(end() - at) * sizeof(Slot));
}

// The slot of the attribute, or where it would go.
StoreRecord::Slot *StoreRecord::slotAt(std::uint16_t index) const
{
    // Relies on slots being sorted by index with no index twice. The result may be the end or a
    // slot of a higher index, so callers compare the index before using it.
    return std::lower_bound(m_slots.begin(),
                            m_slots.end(),
                            index,
                            [](const Slot &slot, std::uint16_t wanted) { return slot.index() < wanted; });
}

bool StoreRecord::hasUnloadedValues() const
{
    // Attributes below 64 are marked in the mask, later ones by a marker slot, so both places are
    // asked.
    return m_unloaded != 0
           || std::any_of(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return slot.isUnloaded(); });
}

bool StoreRecord::isLoaded(int attributeIndex) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    if (index < 64)
        return (m_unloaded & (std::uint64_t{1} << index)) == 0;
    const auto slot = slotAt(index);
    // No slot counts as loaded: that is how nil is kept.
    return slot == m_slots.end() || slot->index() != index || !slot->isUnloaded();
}

// Marks the attribute as loaded; true when it was not.
bool StoreRecord::takeUnloaded(std::uint16_t index) const
{
    if (index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        const bool was = (m_unloaded & bit) != 0;
        m_unloaded &= ~bit;
        return was;
    }
    const auto slot = slotAt(index);
    if (slot == m_slots.end() || slot->index() != index || !slot->isUnloaded())
        return false;
    // For these attributes the slot is the mark itself, so removing it leaves nil until a value is
    // put.
    m_slots.erase(slot);
    return true;
}

// Reads what is held without loading anything; an unloaded attribute gives nil.
StoreValue StoreRecord::storedValue(int attributeIndex) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    if (index < 64 && (m_booleanSet & (std::uint64_t{1} << index)) != 0)
        return (m_booleanTrue & (std::uint64_t{1} << index)) != 0;
    const auto slot = slotAt(index);
    if (slot != m_slots.end() && slot->index() == index)
        return slot->value();
    return {};
}

// Replaces the attribute's value, wherever it was held; nil is kept as no entry.
void StoreRecord::putValue(int attributeIndex, StoreValue value) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    const auto slot = slotAt(index);
    const bool held = slot != m_slots.end() && slot->index() == index;

    const StoreValue::Kind kind = value.kind();
    if (index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        // Both bits go first, whatever the new kind is: storedValue asks the masks before the
        // slots, so a bit left behind would hide the new value.
        m_booleanSet &= ~bit;
        m_booleanTrue &= ~bit;
        if (kind == StoreValue::Kind::boolean) {
            m_booleanSet |= bit;
            if (value.toBool())
                m_booleanTrue |= bit;
            // A slot left from a value of another kind would be a second entry for the same
            // attribute.
            if (held)
                m_slots.erase(slot);
            return;
        }
    }
    if (kind == StoreValue::Kind::null) {
        if (held)
            m_slots.erase(slot);
        return;
    }
    // The place found above keeps the order: with slots 2, 5 and 9, index 7 goes in before 9.
    if (held)
        *slot = Slot::of(index, std::move(value));
    else
        m_slots.insert(slot, Slot::of(index, std::move(value)));
}

void StoreRecord::setValue(const QString &key, const StoreValue &value)
{
    setValue(requireIndex(key), value);
}

void StoreRecord::setValue(int attributeIndex, const StoreValue &value)
{
    // The value is coerced before the record is touched, so one of the wrong type throws and
    // leaves the record as it was.
    setLoadedValue(attributeIndex, coerced(attributeIndex, value));
}

bool StoreRecord::replaceValue(int attributeIndex, const StoreValue &value, StoreValue &old)
{
    // Loads the old value if need be, which setValue does not do.
    old = this->value(attributeIndex);
    StoreValue held = coerced(attributeIndex, value);
    // A value reads back as it was coerced (a date as the same instant, a decimal as the same parts).
    const bool changed = !(held == old);
    // Stored even when equal; the result only tells the caller whether there is a change.
    setLoadedValue(attributeIndex, std::move(held));
    return changed;
}

StoreValue StoreRecord::coerced(int attributeIndex, const StoreValue &value) const
{
    // The index is not checked here, so it must be one of the entity's, such as requireIndex
    // returns.
    const AttributeDescription &attribute = m_entity->attributes()[static_cast<size_t>(attributeIndex)];
    StoreValue coerced;
    if (!coerceForAttribute(attribute, value, coerced))
        throw StoreError(StoreError::Case::badValue,
                         u"Attribute '"_s + attribute.name + u"' of type "_s
                             + attributeTypeName(attribute.type) + u" cannot hold "_s
                             + kindName(value.kind()));
    return coerced;
}

void StoreRecord::setLoadedValue(int attributeIndex, StoreValue value)
{
    // Without this the next read would load the row's value over the new one.
    takeUnloaded(static_cast<std::uint16_t>(attributeIndex));
    putValue(attributeIndex, std::move(value));
}

void StoreRecord::setUnloaded(int attributeIndex, std::shared_ptr<const LazyValueSource> source)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    // Drops the value held so far, including its Boolean bits, and any earlier marker slot, so
    // that the insert below cannot make a second entry.
    putValue(attributeIndex, StoreValue());
    if (index < 64)
        m_unloaded |= std::uint64_t{1} << index;
    else
        m_slots.insert(slotAt(index), Slot::unloaded(index));
    // A record has one source for all its unloaded attributes, so this one also answers for those
    // marked earlier.
    m_lazySource = std::move(source);
}

void StoreRecord::reserveAppended(size_t plainValues, size_t otherValues)
{
    // An upper limit, as nil and the Booleans kept in the masks take no slot.
    m_slots.reserve(m_slots.size() + plainValues + otherValues);
}

void StoreRecord::appendPlainValue(int attributeIndex, StoreValue::Kind kind, std::int64_t bits)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    // The append methods add at the end without searching, so attributes must come in ascending
    // order, once each; otherwise slotAt's binary search would miss them. Release builds do not
    // check this.
    Q_ASSERT(m_slots.empty() || m_slots.back().index() < index);
    if (kind == StoreValue::Kind::boolean && index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        // Bits are only set here, never cleared, so the attribute must not hold a value yet.
        m_booleanSet |= bit;
        if (bits != 0)
            m_booleanTrue |= bit;
        return;
    }
    m_slots.push_back(Slot::plain(index, kind, bits));
}

void StoreRecord::appendValue(int attributeIndex, StoreValue value)
{
    if (value.isNull())
        return;
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    Q_ASSERT(m_slots.empty() || m_slots.back().index() < index);
    if (value.kind() == StoreValue::Kind::boolean && index < 64) {
        appendPlainValue(attributeIndex, StoreValue::Kind::boolean, value.toBool() ? 1 : 0);
        return;
    }
    m_slots.push_back(Slot::of(index, std::move(value)));
}

void StoreRecord::appendText(int attributeIndex, QString text)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    Q_ASSERT(m_slots.empty() || m_slots.back().index() < index);
    // A null QString still becomes a text slot here, so a column without a value must not be
    // passed in.
    m_slots.push_back(Slot::text(index, std::move(text)));
}

void StoreRecord::appendDecimal(int attributeIndex, const StoreValue::PackedDecimal &decimal)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    Q_ASSERT(m_slots.empty() || m_slots.back().index() < index);
    m_slots.push_back(Slot::decimal(index, decimal));
}

void StoreRecord::appendUnloaded(int attributeIndex, const std::shared_ptr<const LazyValueSource> &source)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    // A mask bit can be set in any order, but a marker slot has to come in its turn like any other
    // slot.
    if (index < 64)
        m_unloaded |= std::uint64_t{1} << index;
    else
        m_slots.push_back(Slot::unloaded(index));
    // Columns of one row can share a source; comparing first spares the reference count a needless
    // change for each of them.
    if (m_lazySource != source)
        m_lazySource = source;
}
