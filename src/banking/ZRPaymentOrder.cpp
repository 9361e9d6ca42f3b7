// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentOrder.h"

#include "banking/ZRPaymentError.h"
#include "content/ZRReceiptParserBank.h"
#include "foundation/StringWhitespace.h"
#include "model/DocumentSchema.h"

using namespace Qt::StringLiterals;

// Turns a document into a payment order and holds the IBAN and amount rules it must pass.
// fromDocument() checks the IBAN first, then the amount, and throws ZRPaymentError at the first
// failure, so no partly filled order comes back. It accepts any currency; zrCheckEuroOrder() tests
// that separately.
QString ZRPaymentOrder::amountText() const
{
    const QString plain = amount.toString();
    const qsizetype point = plain.indexOf(u'.');
    if (point < 0)
        return plain + u".00"_s;
    // Pads to two decimals and never shortens: "12.5" has its point at index 2, so it is filled to
    // 5 characters, "12.50".
    return plain.leftJustified(point + 3, u'0');
}

ZRPaymentOrder ZRPaymentOrder::fromDocument(const DocumentSchema &document,
                                            const std::optional<QString> &iban,
                                            const std::optional<QString> &reason)
{
    if (!iban || zrNormalizedIban(*iban).isEmpty())
        throw ZRPaymentError(ZRPaymentError::Case::ibanMissing);
    const QString normalized = zrNormalizedIban(*iban);
    if (!zrIsValidIban(normalized))
        throw ZRPaymentError(ZRPaymentError::Case::ibanInvalid);
    // Throws on a missing amount, so it must stay ahead of the dereference of gross() below.
    zrCheckPayableAmount(document.gross());
    ZRPaymentOrder order;
    order.creditorName = document.zqContactTitle();
    order.creditorIban = normalized;
    order.amount = *document.gross();
    order.currency =
        document.currencyCode().isEmpty() ? document.defaultCurrencyCode() : document.currencyCode();
    order.reason = reason;
    return order;
}

QString zrNormalizedIban(const QString &iban)
{
    return zqRemovingWhitespace(iban).toUpper();
}

bool zrIsValidIban(const QString &iban)
{
    return !iban.isEmpty() && ZRReceiptParserBank().validateIBAN(iban);
}

QString zrMaskedIban(const QString &iban)
{
    const QString normalized = zrNormalizedIban(iban);
    // Below eight characters, the six shown would give away nearly the whole number; "AB12345678"
    // becomes "AB** **** 5678".
    if (normalized.size() < 8)
        return u"****"_s;
    return normalized.left(2) + u"** **** "_s + normalized.right(4);
}

void zrCheckPayableAmount(const std::optional<Decimal> &amount)
{
    if (!amount)
        throw ZRPaymentError(ZRPaymentError::Case::amountMissing);
    if (amount->isZero() || amount->isNegative())
        throw ZRPaymentError(ZRPaymentError::Case::amountNotPositive);
    if (amount->scale() > 2)
        throw ZRPaymentError(ZRPaymentError::Case::amountPrecision);
}

void zrCheckEuroOrder(const ZRPaymentOrder &order)
{
    if (order.currency != "EUR"_L1)
        throw ZRPaymentError(ZRPaymentError::Case::currencyNotEuro);
}
