// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/StoreRecord.h"

#include "platform/store/LazyValueSourcePrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/StoreError.h"

#include <algorithm>
#include <bit>
#include <limits>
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

StoreRecord::StoreRecord(std::shared_ptr<const ModelDescription> model, const EntityDescription &entity)
    : m_model(std::move(model))
    , m_entity(&entity)
{
    const auto &attributes = entity.attributes();
    Q_ASSERT(attributes.size() <= std::numeric_limits<std::uint16_t>::max());
    for (size_t i = 0; i < attributes.size(); ++i)
        putValue(static_cast<int>(i), attributes[i].defaultValue);
}

StoreRecord::StoreRecord(std::shared_ptr<const ModelDescription> model,
                         const EntityDescription &entity,
                         StoredRow row)
    : m_model(std::move(model))
    , m_entity(&entity)
    , m_primaryKey(row.primaryKey)
{
    Q_ASSERT(entity.attributes().size() <= std::numeric_limits<std::uint16_t>::max());
}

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
        takeUnloaded(static_cast<std::uint16_t>(attributeIndex));
        putValue(attributeIndex, loaded);
        return loaded;
    }
    return storedValue(attributeIndex);
}

bool StoreRecord::isLoaded(int attributeIndex) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    if (index < 64)
        return (m_unloaded & (std::uint64_t{1} << index)) == 0;
    return !std::ranges::binary_search(m_unloadedBeyond, index);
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
    const auto found = std::ranges::lower_bound(m_unloadedBeyond, index);
    if (found == m_unloadedBeyond.end() || *found != index)
        return false;
    m_unloadedBeyond.erase(found);
    return true;
}

StoreValue StoreRecord::storedValue(int attributeIndex) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    if (index < 64 && (m_booleanSet & (std::uint64_t{1} << index)) != 0)
        return (m_booleanTrue & (std::uint64_t{1} << index)) != 0;
    const auto plain = std::ranges::lower_bound(m_plain, index, {}, &PlainSlot::index);
    if (plain != m_plain.end() && plain->index == index) {
        switch (plain->kind) {
        case StoreValue::Kind::boolean:
            return plain->bits != 0;
        case StoreValue::Kind::integer:
            return plain->bits;
        case StoreValue::Kind::real:
            return std::bit_cast<double>(plain->bits);
        case StoreValue::Kind::date:
            return QDateTime::fromMSecsSinceEpoch(plain->bits, Qt::UTC);
        default:
            break;
        }
    }
    const auto other = std::ranges::lower_bound(m_others, index, {}, &ValueSlot::index);
    if (other != m_others.end() && other->index == index)
        return other->value;
    return {};
}

// The 8 bytes a value that needs no StoreValue is kept in; false for the others (and nil).
bool StoreRecord::plainBits(const StoreValue &value, std::int64_t &bits)
{
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        bits = value.toBool() ? 1 : 0;
        return true;
    case StoreValue::Kind::integer:
        bits = value.toInt64();
        return true;
    case StoreValue::Kind::real:
        bits = std::bit_cast<std::int64_t>(value.toDouble());
        return true;
    case StoreValue::Kind::date:
        // A date value is always a valid UTC time of millisecond precision: its milliseconds are all of it.
        bits = value.toDate().toMSecsSinceEpoch();
        return true;
    default:
        return false;
    }
}

// Replaces the attribute's value, wherever it was held; nil is kept as no entry.
void StoreRecord::putValue(int attributeIndex, StoreValue value) const
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    const auto plain = std::ranges::lower_bound(m_plain, index, {}, &PlainSlot::index);
    const bool inPlain = plain != m_plain.end() && plain->index == index;
    const auto other = std::ranges::lower_bound(m_others, index, {}, &ValueSlot::index);
    const bool inOthers = other != m_others.end() && other->index == index;

    const StoreValue::Kind kind = value.kind();
    if (index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        m_booleanSet &= ~bit;
        m_booleanTrue &= ~bit;
        if (kind == StoreValue::Kind::boolean) {
            m_booleanSet |= bit;
            if (value.toBool())
                m_booleanTrue |= bit;
            if (inPlain)
                m_plain.erase(plain);
            if (inOthers)
                m_others.erase(other);
            return;
        }
    }

    if (kind == StoreValue::Kind::null) {
        if (inPlain)
            m_plain.erase(plain);
        if (inOthers)
            m_others.erase(other);
        return;
    }
    std::int64_t bits = 0;
    if (!plainBits(value, bits)) {
        if (inPlain)
            m_plain.erase(plain);
        if (inOthers)
            other->value = std::move(value);
        else
            m_others.insert(other, ValueSlot{std::move(value), index});
        return;
    }
    if (inOthers)
        m_others.erase(other);
    if (inPlain)
        *plain = PlainSlot{bits, index, kind};
    else
        m_plain.insert(plain, PlainSlot{bits, index, kind});
}

void StoreRecord::setValue(const QString &key, const StoreValue &value)
{
    setValue(requireIndex(key), value);
}

void StoreRecord::setValue(int attributeIndex, const StoreValue &value)
{
    const AttributeDescription &attribute = m_entity->attributes()[static_cast<size_t>(attributeIndex)];
    StoreValue coerced;
    if (!coerceForAttribute(attribute, value, coerced))
        throw StoreError(StoreError::Case::badValue,
                         u"Attribute '"_s + attribute.name + u"' of type "_s
                             + attributeTypeName(attribute.type) + u" cannot hold "_s
                             + kindName(value.kind()));
    setLoadedValue(attributeIndex, std::move(coerced));
}

void StoreRecord::setLoadedValue(int attributeIndex, StoreValue value)
{
    takeUnloaded(static_cast<std::uint16_t>(attributeIndex));
    putValue(attributeIndex, std::move(value));
}

void StoreRecord::setUnloaded(int attributeIndex, std::shared_ptr<const LazyValueSource> source)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    putValue(attributeIndex, StoreValue());
    if (index < 64) {
        m_unloaded |= std::uint64_t{1} << index;
    } else {
        const auto at = std::ranges::lower_bound(m_unloadedBeyond, index);
        if (at == m_unloadedBeyond.end() || *at != index)
            m_unloadedBeyond.insert(at, index);
    }
    m_lazySource = std::move(source);
}

void StoreRecord::reserveAppended(size_t plainValues, size_t otherValues)
{
    m_plain.reserve(m_plain.size() + plainValues);
    m_others.reserve(m_others.size() + otherValues);
}

void StoreRecord::appendPlainValue(int attributeIndex, StoreValue::Kind kind, std::int64_t bits)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    Q_ASSERT(m_plain.empty() || m_plain.back().index < index);
    if (kind == StoreValue::Kind::boolean && index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        m_booleanSet |= bit;
        if (bits != 0)
            m_booleanTrue |= bit;
        return;
    }
    m_plain.push_back(PlainSlot{bits, index, kind});
}

void StoreRecord::appendValue(int attributeIndex, StoreValue value)
{
    std::int64_t bits = 0;
    if (value.isNull())
        return;
    if (plainBits(value, bits)) {
        appendPlainValue(attributeIndex, value.kind(), bits);
        return;
    }
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    Q_ASSERT(m_others.empty() || m_others.back().index < index);
    m_others.push_back(ValueSlot{std::move(value), index});
}

void StoreRecord::appendUnloaded(int attributeIndex, const std::shared_ptr<const LazyValueSource> &source)
{
    const auto index = static_cast<std::uint16_t>(attributeIndex);
    if (index < 64)
        m_unloaded |= std::uint64_t{1} << index;
    else
        m_unloadedBeyond.push_back(index);
    if (m_lazySource != source)
        m_lazySource = source;
}
