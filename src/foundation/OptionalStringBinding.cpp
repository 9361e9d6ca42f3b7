// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/OptionalStringBinding.h"

QString optionalStringBindingGet(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

void optionalStringBindingSet(std::optional<QString> &value, const QString &text)
{
    value = text;
}
