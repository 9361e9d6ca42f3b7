// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

#include <QString>

// A date as its display text with date and time, in the short forms of the user's locale as it was when
// the first date was shown (one formatter shared by all instances). Any other value, and no value, gives
// no text. There is no way back. Registered under `name`.
class ZqDateTimeTransformer : public ZRValueTransformer
{
public:
    static const QString name;

    bool allowsReverseTransformation() const override { return false; }

    QVariant transformedValue(const QVariant &value) const override;
};
