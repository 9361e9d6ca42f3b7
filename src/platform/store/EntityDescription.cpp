// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"

#include <algorithm>

// Answers questions about an entity by climbing its parents or descending through its children.
// Each entity holds only the computed keys declared on itself, so lookups climb to the root.
// refreshAffectedKeys() stores what followAffectedKeys() finds, and keysAffectedBy() merely reads
// that table, which goes stale if a computed key is added here or on an ancestor without a
// refresh.
const AttributeDescription *EntityDescription::attribute(const QString &key) const
{
    const int index = attributeIndex(key);
    return index < 0 ? nullptr : &m_attributes[static_cast<size_t>(index)];
}

bool EntityDescription::isKindOf(const EntityDescription &other) const
{
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        if (entity == &other)
            return true;
    }
    return false;
}

QList<const EntityDescription *> EntityDescription::subtree() const
{
    QList<const EntityDescription *> result{this};
    // The list grows while it is walked, so the size is read anew each time and grandchildren
    // follow in later rounds.
    for (qsizetype i = 0; i < result.size(); ++i)
        result.append(result[i]->m_children);
    return result;
}

bool EntityDescription::isComputedKey(const QString &key) const
{
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        if (entity->m_computedKeys.contains(key))
            return true;
    }
    return false;
}

QStringList EntityDescription::computedKeyDependencies(const QString &key) const
{
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        const auto found = entity->m_computedKeys.constFind(key);
        // The declaration nearest to this entity wins.
        if (found != entity->m_computedKeys.cend())
            return *found;
    }
    return {};
}

QStringList EntityDescription::keysAffectedBy(const QString &key) const
{
    return m_affectedKeys.value(key);
}

void EntityDescription::refreshAffectedKeys()
{
    m_affectedKeys.clear();
    QSet<QString> keys;
    for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
        for (auto it = entity->m_computedKeys.cbegin(); it != entity->m_computedKeys.cend(); ++it) {
            keys.insert(it.key());
            for (const QString &dependency : it.value())
                keys.insert(dependency);
        }
    }
    for (const QString &key : std::as_const(keys)) {
        QStringList affected = followAffectedKeys(key);
        // Keys that affect nothing are left out; the lookup answers an empty list for them.
        if (!affected.isEmpty())
            m_affectedKeys.insert(key, std::move(affected));
    }
}

QStringList EntityDescription::followAffectedKeys(const QString &key) const
{
    QSet<QString> affected;
    QStringList pending{key};
    while (!pending.isEmpty()) {
        const QString changed = pending.takeLast();
        for (const EntityDescription *entity = this; entity; entity = entity->m_parent) {
            for (auto it = entity->m_computedKeys.cbegin(); it != entity->m_computedKeys.cend(); ++it) {
                // With b computed from a and c from b, a finds b, then b finds c. Skipping keys
                // already found ends the walk when dependencies form a circle.
                if (it.value().contains(changed) && !affected.contains(it.key())) {
                    affected.insert(it.key());
                    pending.append(it.key());
                }
            }
        }
    }
    // A circle can lead back to the key itself, which is not reported as its own effect.
    affected.remove(key);
    QStringList result(affected.cbegin(), affected.cend());
    std::sort(result.begin(), result.end());
    return result;
}
