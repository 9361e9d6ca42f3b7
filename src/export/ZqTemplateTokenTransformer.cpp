// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqTemplateTokenTransformer.h"

#include "export/ZqDorvaneData.h"

// Passes template values through the dorvane text functions; a value that is no text and a text
// that does not decode both give an invalid QVariant.
QVariant ZqTemplateTokenTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return QVariant();
    return zqDorvaneDataUnserialize(value.toString()).value_or(QVariant());
}

std::optional<QVariant> ZqTemplateTokenTransformer::reverseTransformedValue(const QVariant &value) const
{
    return QVariant(zqDorvaneDataSerialize(value));
}
