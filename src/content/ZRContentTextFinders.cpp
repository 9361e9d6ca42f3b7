// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRContentTextFinders.h"

#include "content/ZRReceiptParserBank.h"
#include "content/ZRReceiptParserCurrency.h"
#include "content/ZRReceiptParserDate.h"

// Answers each question by running a parser made for that call and cutting its list of finds down
// to the first one in the text, with an empty list turned into nullopt.
std::optional<QString> ZRContentTextFinders::firstCurrencyCodeInText(
    const QString &text,
    const std::optional<QString> &defaultCurrency) const
{
    ZRReceiptParserCurrency parser;
    const QList<ZRCurrencyMatch> found = parser.findInText(text, false, defaultCurrency);
    if (found.isEmpty())
        return std::nullopt;
    // The earliest find, not the most frequent code, which the parser would report through
    // currencyCode().
    return found.first().currencyCode;
}

std::optional<QDateTime> ZRContentTextFinders::firstDateInText(const QString &text, bool modeUSA) const
{
    const QList<QDateTime> found = ZRReceiptParserDate().findDatesInText(text, modeUSA);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool ZRContentTextFinders::validateIBAN(const QString &iban) const
{
    return ZRReceiptParserBank().validateIBAN(iban);
}

void ZRContentTextFinders::install()
{
    // The finders hold no state, so one const object can serve every caller.
    ZRTextFinders::install(std::make_shared<const ZRContentTextFinders>());
}
