// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

class AttributeDescription;
class EntityDescription;

// The stored attributes a value read asks for, with their quoted column names, in order.
struct ValueColumns {
    QList<const AttributeDescription *> attributes;
    QStringList columns;
};

// Throws StoreError: computedKeyInSql for a key computed in memory, unknownKey for one the entity lacks.
ValueColumns valueColumns(const EntityDescription &entity, const QStringList &properties);
