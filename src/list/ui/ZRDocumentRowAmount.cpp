// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowAmount.h"

#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"

// Tests the cases in order, each return relying on what the earlier ones ruled out; a document for
// which zqIsDocument() holds gets two empty texts.
ZRDocumentRowAmount ZRDocumentRowAmount::of(const DocumentSchema &document)
{
    if (document.zqIsDocument())
        return {};
    const bool converted = document.amountNormalized().has_value() && !document.amountString().isEmpty();
    const bool hasGross = document.gross().has_value() && !document.grossString().isEmpty();
    if (!converted && hasGross && !document.zqIsDefaultCurrency())
        return {document.grossWithCurrencyString(), zqLocalized(QStringLiteral("list.noRateYet"))};
    if (!converted)
        return {hasGross ? document.grossWithCurrencyString() : QString(), {}};
    if (document.zqIsDefaultCurrency() || !hasGross)
        return {document.amountWithCurrencyString(), {}};
    // Only converted foreign amounts with a gross remain: 100 USD worth 92 EUR shows the EUR
    // amount first, the USD one second.
    return {document.amountWithCurrencyString(), document.grossWithCurrencyString()};
}
