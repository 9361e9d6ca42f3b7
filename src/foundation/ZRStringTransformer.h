// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

// Small display transformers: texts, upper case, whole numbers and flags. Stateless.

// The value's text.
class ZRStringTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};

// The value's text in upper case.
class ZRUppercaseTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};

// Shows the value's text; reads back the integer at the start of the typed text (0 when there is none).
class ZRIntegerNumberTransformer : public ZRValueTransformer
{
public:
    bool allowsReverseTransformation() const override { return true; }

    QVariant transformedValue(const QVariant &value) const override;
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;
};

// The value as a flag; no value is false.
class ZRYESTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};

// The value's flag negated; no value is true.
class ZRNOTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};

// The text of any value as the transformers read it: texts as they are, numbers (Decimal too) in plain
// form, flags as "1" or "0", no value as the empty text.
QString zrTransformerText(const QVariant &value);

// The flag of any value: numbers are true when not zero, texts by toBool(), no value is false.
bool zrTransformerBool(const QVariant &value);
