// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ModelDescription.h"

#include "platform/store/ModelFileError.h"
#include "platform/store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Columns of the store's own; no attribute may take their names.
const QStringList reservedNames{u"pk"_s, u"entity"_s};

// Marked noreturn so that callers can carry on without an else: after the unknown-type check the
// optional is dereferenced straight away, because an empty one never gets that far.
[[noreturn]] void unreadable(const QString &source, const QString &detail)
{
    throw ModelFileError(ModelFileError::Case::unreadable, source, detail);
}

// An empty name fails too, so a missing or non-string JSON name, which toString turns into an
// empty string, is refused here: page_2 passes, 2page does not.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return pattern.match(name).hasMatch();
}

StoreValue defaultFromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        const double d = json.toDouble();
        if (d == static_cast<double>(static_cast<std::int64_t>(d)))
            return static_cast<std::int64_t>(d);
        return d;
    }
    case QJsonValue::String:
        return json.toString();
    default:
        return {};
    }
}

// Supplies the default when the file gives none. Booleans, float32 and the integers have a zero;
// text, data, decimal and the remaining types start from a default-constructed value.
StoreValue scalarZero(AttributeType type)
{
    switch (type) {
    case AttributeType::boolean:
        return false;
    case AttributeType::float32:
        return 0.0;
    case AttributeType::integer16:
    case AttributeType::integer64:
        return std::int64_t{0};
    default:
        return {};
    }
}

// The name is checked first because later messages quote it, and the type is set before the
// default because coerceForAttribute is handed the half-filled attribute. Flags that are absent or
// not booleans read as false.
AttributeDescription attributeFromJson(const QJsonObject &json, const QString &entity, const QString &source)
{
    AttributeDescription attribute;
    attribute.name = json.value(u"name"_s).toString();
    if (!isIdentifier(attribute.name) || reservedNames.contains(attribute.name))
        unreadable(source, u"entity "_s + entity + u" has an attribute with an invalid name"_s);
    const std::optional<AttributeType> type = attributeTypeFromName(json.value(u"type"_s).toString());
    if (!type)
        unreadable(source, u"attribute "_s + entity + u'.' + attribute.name + u" has an unknown type"_s);
    attribute.type = *type;
    attribute.indexed = json.value(u"indexed"_s).toBool(false);
    attribute.loadsOnRead = json.value(u"loadsOnRead"_s).toBool(false);
    attribute.searched = json.value(u"searched"_s).toBool(false);
    if (json.contains(u"default"_s)) {
        if (!coerceForAttribute(attribute, defaultFromJson(json.value(u"default"_s)), attribute.defaultValue))
            unreadable(source,
                       u"attribute "_s + entity + u'.' + attribute.name
                           + u" has a default of another type"_s);
    } else {
        attribute.defaultValue = scalarZero(attribute.type);
    }
    if (attribute.loadsOnRead && attribute.type != AttributeType::text
        && attribute.type != AttributeType::data)
        unreadable(source, u"only text and data attributes can load on read: "_s + attribute.name);
    if (attribute.searched && attribute.type != AttributeType::text)
        unreadable(source, u"only text attributes can be searched: "_s + attribute.name);
    return attribute;
}

} // namespace

ModelDescription::~ModelDescription() = default;

// A directory or an empty path counts as missing, while a file that exists but will not open is
// unreadable, so the caller can tell the two cases apart.
std::shared_ptr<ModelDescription> ModelDescription::fromFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw ModelFileError(ModelFileError::Case::missing, path, u"no model file"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(path, file.errorString());
    return fromJson(file.readAll(), path);
}

// Works in stages that build on each other: read the entities, link parents by name, place parents
// first while merging attributes, then compare column types. A failure at any stage throws, and
// the smart pointers free the half-built model and the entities still pending.
std::shared_ptr<ModelDescription> ModelDescription::fromJson(const QByteArray &json, const QString &source)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        unreadable(source, u"not JSON: "_s + parseError.errorString());
    if (!document.isObject())
        unreadable(source, u"not a JSON object"_s);
    const QJsonObject root = document.object();

    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<ModelDescription> model(new ModelDescription);
    model->m_name = root.value(u"name"_s).toString();
    const QJsonValue version = root.value(u"version"_s);
    // toInt gives 0 for a number that is not whole or does not fit an int, so 1.5 fails the last
    // comparison (1.5 against 0), while 2.0 passes as 2.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != version.toInt())
        unreadable(source, u"no positive whole version"_s);
    model->m_version = version.toInt();

    // toArray yields an empty array for an absent or non-array value, so both end in the same
    // error.
    const QJsonArray entities = root.value(u"entities"_s).toArray();
    if (entities.isEmpty())
        unreadable(source, u"no entities"_s);

    // Read every entity first, then link parents, so the file may list them in any order.
    std::vector<std::unique_ptr<EntityDescription>> pending;
    QHash<QString, EntityDescription *> byName;
    for (const QJsonValue &value : entities) {
        // An element that is not an object becomes an empty one and then fails the name check
        // below.
        const QJsonObject object = value.toObject();
        auto entity = std::make_unique<EntityDescription>();
        entity->m_name = object.value(u"name"_s).toString();
        entity->m_parentName = object.value(u"parent"_s).toString();
        entity->m_model = model.get();
        if (!isIdentifier(entity->m_name) || byName.contains(entity->m_name))
            unreadable(source, u"an entity has an invalid or repeated name: "_s + entity->m_name);
        for (const QJsonValue &attribute : object.value(u"attributes"_s).toArray())
            entity->m_ownAttributes.push_back(
                attributeFromJson(attribute.toObject(), entity->m_name, source));
        // The raw pointer outlasts the move: only the unique_ptr changes hands, here and again
        // when the entity goes into the model, while the entity stays where it is.
        byName.insert(entity->m_name, entity.get());
        pending.push_back(std::move(entity));
    }
    for (const auto &entity : pending) {
        if (entity->m_parentName.isEmpty())
            continue;
        EntityDescription *parent = byName.value(entity->m_parentName);
        if (!parent)
            unreadable(source, u"entity "_s + entity->m_name + u" has an unknown parent"_s);
        // An entity that names itself as parent gets through here; it can never be placed, so the
        // loop below reports it as a cycle.
        entity->m_parent = parent;
        parent->m_children.append(entity.get());
    }

    // Order parents before children; what cannot be placed is part of a cycle.
    while (!pending.empty()) {
        // Takes the first entity in file order whose parent is already placed, searching from the
        // start each round. For a file listing B (parent A), A, C, round one skips B and takes A,
        // round two takes B and round three C.
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](const auto &entity) {
            return !entity->m_parent
                   || std::any_of(model->m_entities.cbegin(),
                                  model->m_entities.cend(),
                                  [&](const auto &placed) { return placed.get() == entity->m_parent; });
        });
        if (ready == pending.end())
            unreadable(source, u"the entity tree has a cycle"_s);
        EntityDescription &entity = **ready;
        // The parent's list already includes its ancestors' attributes, so one copy is enough.
        // Inherited attributes come first and keep their positions: with title and date in the
        // parent and pages in the child, title stays at 0 and pages gets 2.
        if (entity.m_parent)
            entity.m_attributes = entity.m_parent->m_attributes;
        for (const AttributeDescription &attribute : entity.m_ownAttributes) {
            // The list grows as the loop runs, so this catches a name repeated within the entity
            // as well as one that redeclares an inherited attribute.
            const bool repeated =
                std::any_of(entity.m_attributes.cbegin(), entity.m_attributes.cend(), [&](const auto &other) {
                    return other.name == attribute.name;
                });
            if (repeated)
                unreadable(source,
                           u"entity "_s + entity.m_name + u" repeats the attribute "_s + attribute.name);
            entity.m_attributes.push_back(attribute);
        }
        for (size_t i = 0; i < entity.m_attributes.size(); ++i)
            entity.m_attributeIndex.insert(entity.m_attributes[i].name, static_cast<int>(i));
        model->m_entities.push_back(std::move(*ready));
        // The moved-from slot is null and must go before the next search dereferences it. Losing
        // one entry per round also makes the loop end.
        pending.erase(ready);
    }

    // All entities share one table, one column per attribute name; a decimal column compares
    // numerically, which only works when every entity keeps decimals in it.
    QHash<QString, AttributeType> columnTypes;
    for (const auto &entity : model->m_entities) {
        // Own attributes suffice, since an inherited one has the same column and type as its
        // ancestor's.
        for (const AttributeDescription &attribute : entity->m_ownAttributes) {
            const auto found = columnTypes.constFind(attribute.name);
            // Only decimal against non-decimal is refused: integer64 in one entity and text in
            // another pass, decimal and text do not.
            if (found != columnTypes.cend()
                && (*found == AttributeType::decimal) != (attribute.type == AttributeType::decimal))
                unreadable(source, u"attribute "_s + attribute.name + u" is a decimal in one entity only"_s);
            columnTypes.insert(attribute.name, attribute.type);
        }
    }
    return model;
}

// The pointers do not own the entities and are good only while the model lives.
QList<const EntityDescription *> ModelDescription::entities() const
{
    QList<const EntityDescription *> result;
    result.reserve(static_cast<qsizetype>(m_entities.size()));
    for (const auto &entity : m_entities)
        result.append(entity.get());
    return result;
}

const EntityDescription *ModelDescription::entity(const QString &name) const
{
    for (const auto &entity : m_entities) {
        if (entity->m_name == name)
            return entity.get();
    }
    return nullptr;
}

const EntityDescription &ModelDescription::requireEntity(const QString &name) const
{
    if (const EntityDescription *found = entity(name))
        return *found;
    throw StoreError(StoreError::Case::unknownEntity, u"The model has no entity '"_s + name + u"'"_s);
}

void ModelDescription::addComputedKey(const QString &entityName,
                                      const QString &key,
                                      const QStringList &dependsOn)
{
    // Called for its throw: it ensures the search below finds an entity before the iterator is
    // dereferenced. The search is repeated because requireEntity returns a const reference.
    requireEntity(entityName);
    const auto found = std::find_if(m_entities.begin(), m_entities.end(), [&](const auto &entity) {
        return entity->m_name == entityName;
    });
    EntityDescription &entity = **found;
    if (entity.attributeIndex(key) >= 0)
        throw StoreError(StoreError::Case::unknownKey,
                         u"'"_s + key + u"' is a stored attribute of "_s + entityName + u", not computed"_s);
    entity.m_computedKeys.insert(key, dependsOn);
    // Sub-entities inherit the key.
    for (const auto &each : m_entities)
        each->refreshAffectedKeys();
}
