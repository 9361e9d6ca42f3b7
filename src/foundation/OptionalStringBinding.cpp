// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/OptionalStringBinding.h"

QString optionalStringBindingGet(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

void optionalStringBindingSet(std::optional<QString> &value, const QString &text)
{
    // A field's text may be the null string; stored as it is, that would read back as no value at all.
    value = text.isNull() ? QStringLiteral("") : text;
}
