// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/EntityDescription.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueColumnsPrivate.h"

using namespace Qt::StringLiterals;

// Turns the property names of a value read into two parallel lists, so that index i of both stands
// for the i-th name asked for, repeats included. The first name without a stored attribute throws,
// so no partial result escapes; an empty list gives empty lists.
ValueColumns valueColumns(const EntityDescription &entity, const QStringList &properties)
{
    ValueColumns value;
    for (const QString &property : properties) {
        const AttributeDescription *attribute = entity.attribute(property);
        if (!attribute)
            throw StoreError(entity.isComputedKey(property) ? StoreError::Case::computedKeyInSql
                                                            : StoreError::Case::unknownKey,
                             u"Key '"_s + property + u"' cannot be fetched from entity '"_s + entity.name()
                                 + u"'"_s);
        value.attributes.append(attribute);
        value.columns.append(quotedIdentifier(property));
    }
    return value;
}
