// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

// The upper-case display transformer, and the text every transformer reads a value as. Stateless.

// The value's text in upper case.
class ZRUppercaseTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};

// The text of any value as the transformers read it: texts as they are, numbers (Decimal too) in plain
// form, flags as "1" or "0", no value as the empty text.
QString zrTransformerText(const QVariant &value);
