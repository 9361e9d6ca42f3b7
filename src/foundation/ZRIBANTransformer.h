// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

// IBAN fields: shows and stores the IBAN in upper case without blanks. A typed IBAN is stored only when
// the installed IBAN check accepts it; an invalid one is refused so the field keeps its old value, and
// an empty entry clears the IBAN.
class ZRIBANTransformer : public ZRValueTransformer
{
public:
    bool allowsReverseTransformation() const override { return true; }

    QVariant transformedValue(const QVariant &value) const override;
    // The normalised IBAN, "" for an empty entry, nullopt (refused) for an IBAN the check rejects or
    // when no check is installed.
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;

    static QString normalized(const QVariant &value);
};
