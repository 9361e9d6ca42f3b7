// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/AttributeDescription.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ModelDescription;

// One entity of the model: its name, its parent (single inheritance) and its attributes, the inherited
// ones first, in the order of the model file. Also the table of computed keys: values derived in memory
// from stored keys, with the keys each one depends on, so that a change of a stored key can be told to
// the observers of every value derived from it. Owned by its ModelDescription; immutable once the model
// is shared.
class EntityDescription
{
public:
    const QString &name() const { return m_name; }

    // nullptr for the root entity.
    const EntityDescription *parent() const { return m_parent; }

    const ModelDescription &model() const { return *m_model; }

    // Every attribute including the inherited ones; an attribute's position is its index in records.
    const std::vector<AttributeDescription> &attributes() const { return m_attributes; }

    // The position of the attribute, or -1.
    int attributeIndex(const QString &key) const { return m_attributeIndex.value(key, -1); }

    const AttributeDescription *attribute(const QString &key) const;

    // True when the entity is this one or descends from it.
    bool isKindOf(const EntityDescription &other) const;

    // This entity and every entity below it, this one first.
    QList<const EntityDescription *> subtree() const;

    // A key computed in memory, declared on this entity or one of its ancestors.
    bool isComputedKey(const QString &key) const;

    // The keys a computed key directly depends on; empty when it is not one.
    QStringList computedKeyDependencies(const QString &key) const;

    // Every computed key whose value changes when `key` (stored or computed) changes, following chains
    // (a derived value of a derived value). Sorted, so observers are told in a stable order.
    QStringList keysAffectedBy(const QString &key) const;

private:
    friend class ModelDescription;

    QString m_name;
    QString m_parentName;
    const EntityDescription *m_parent = nullptr;
    const ModelDescription *m_model = nullptr;
    std::vector<AttributeDescription> m_ownAttributes;
    std::vector<AttributeDescription> m_attributes;
    QHash<QString, int> m_attributeIndex;
    QList<const EntityDescription *> m_children;
    QHash<QString, QStringList> m_computedKeys; // declared on this entity only
    // keysAffectedBy() for every key that has affected keys, filled as computed keys are declared: the
    // value signals ask for it at every change.
    QHash<QString, QStringList> m_affectedKeys;

    QStringList followAffectedKeys(const QString &key) const;
    void refreshAffectedKeys();
};
