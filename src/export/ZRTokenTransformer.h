// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

#include <QVariantList>

// The sample of a stored template, as the settings show it while the template is edited: each token
// replaced by its sample text. Registered under its class name. Stateless; any thread.
class ZRTokenTransformer : public ZRValueTransformer
{
public:
    bool allowsReverseTransformation() const override { return true; }

    // No value when the template does not decode.
    QVariant transformedValue(const QVariant &value) const override;
    // The value's text.
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;

    // Texts as they are, tokens as their sample text, anything else as "", joined without separator and
    // without white-space treatment. The position is not used.
    static QString applyFormat(const QVariantList &elements, int position);
};

// The sample file name of a stored template: its relative path on the sample record with ".pdf"
// appended; no value when that is empty. Registered under its class name.
class ZRTokenFilePathTransformer : public ZRValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
