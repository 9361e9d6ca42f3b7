// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformerServices.h"

// The text finders of this layer as the foundation's value transformers take them. Stateless: every
// call makes the finder it needs, as the transformers expect a fresh one per conversion.
class ZRContentTextFinders : public ZRTextFinders
{
public:
    std::optional<QString> firstCurrencyCodeInText(
        const QString &text,
        const std::optional<QString> &defaultCurrency) const override;
    std::optional<QDateTime> firstDateInText(const QString &text, bool modeUSA) const override;
    bool validateIBAN(const QString &iban) const override;

    // Hands these finders to the value transformers. Called once at start-up (and by tests).
    static void install();
};
