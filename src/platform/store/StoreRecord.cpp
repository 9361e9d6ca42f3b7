#include "platform/store/StoreRecord.h"

#include "platform/store/LazyValueSource.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/StoreError.h"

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
    , m_loaded(entity.attributes().size(), true)
{
    m_values.reserve(entity.attributes().size());
    for (const AttributeDescription &attribute : entity.attributes())
        m_values.push_back(attribute.defaultValue);
}

StoreRecord::StoreRecord(std::shared_ptr<const ModelDescription> model,
                         const EntityDescription &entity,
                         StoredRow row)
    : m_model(std::move(model))
    , m_entity(&entity)
    , m_primaryKey(row.primaryKey)
    , m_values(entity.attributes().size())
    , m_loaded(entity.attributes().size(), true)
{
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
    const auto i = static_cast<size_t>(attributeIndex);
    if (!m_loaded[i]) {
        // Loaded once, then kept: the record is a snapshot of its row.
        m_values[i] = m_lazySource->loadValue(m_primaryKey, *m_entity, attributeIndex);
        m_loaded[i] = true;
    }
    return m_values[i];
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
    const auto i = static_cast<size_t>(attributeIndex);
    m_values[i] = std::move(value);
    m_loaded[i] = true;
}

void StoreRecord::setUnloaded(int attributeIndex, std::shared_ptr<const LazyValueSource> source)
{
    const auto i = static_cast<size_t>(attributeIndex);
    m_values[i] = StoreValue();
    m_loaded[i] = false;
    m_lazySource = std::move(source);
}
