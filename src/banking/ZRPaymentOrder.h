// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QString>

#include <optional>

class DocumentSchema;

// One transfer to the payee of a document, checked: a positive amount with at most two decimal places
// and a valid IBAN (normalised: no blanks, capitals). What every payment target is made from.
struct ZRPaymentOrder {
    std::optional<QString> creditorName;
    QString creditorIban;
    Decimal amount;
    QString currency;
    // Cleaned already; none for no reason.
    std::optional<QString> reason;

    // The amount as banks write it: a period and exactly two decimal places ("12.50").
    QString amountText() const;

    // From the document (its contact's title, gross and currency) and the payee's IBAN. Throws
    // ZRPaymentError for a missing, invalid or unpayable value.
    static ZRPaymentOrder fromDocument(const DocumentSchema &document,
                                       const std::optional<QString> &iban,
                                       const std::optional<QString> &reason);
};

// The IBAN without white space, in capitals.
QString zrNormalizedIban(const QString &iban);
// Whether the normalised IBAN passes the country format and check-digit test.
bool zrIsValidIban(const QString &iban);
// For log lines: the country and the last four characters ("DE** **** 3000").
QString zrMaskedIban(const QString &iban);
// Throws ZRPaymentError::currencyNotEuro unless the order is in euros: a SEPA credit transfer and the
// EPC payment code carry nothing else, and a bank refuses such a file only later.
void zrCheckEuroOrder(const ZRPaymentOrder &order);
// Throws ZRPaymentError for an amount a transfer cannot carry: none, zero or negative, or finer than cents.
void zrCheckPayableAmount(const std::optional<Decimal> &amount);
