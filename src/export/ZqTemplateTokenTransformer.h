// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

// Stored template text to the template (a QVariantList of texts and tokens) and back, for token fields
// bound to a template setting; registered as "ZqTemplateTokenTransformer". Stateless; any thread.
class ZqTemplateTokenTransformer : public ZRValueTransformer
{
public:
    bool allowsReverseTransformation() const override { return true; }

    // No value for anything but a text that decodes.
    QVariant transformedValue(const QVariant &value) const override;
    // Always a text: "" for no value.
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;
};
