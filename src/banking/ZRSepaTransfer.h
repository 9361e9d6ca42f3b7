// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "banking/ZRPaymentOrder.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The account the library pays from, as its shared settings hold it.
struct ZRSepaDebitor {
    QString name;
    QString iban;
    // None: never set ("NOTPROVIDED" in the file); an empty text stays empty.
    std::optional<QString> bic;

    // Throws ZRPaymentError unless name and a valid IBAN are there; the IBAN comes back normalised.
    static ZRSepaDebitor checked(const std::optional<QString> &name,
                                 const std::optional<QString> &iban,
                                 const std::optional<QString> &bic);
};

// A SEPA credit-transfer request (ISO 20022 pain.001) for one order, filled into the application's
// template: the Swiss one for a library that keeps its books in CHF, the European one otherwise.
class ZRSepaTransfer
{
public:
    // The template resource's base name for the library's default currency.
    static QString templateName(const QString &defaultCurrencyCode);

    // The template's text; none when the resource is missing or unreadable.
    static std::optional<QString> loadTemplate(const QString &name);

    // Every "__NAME__" of the template that the values know is replaced in one pass, so a value that
    // itself holds a placeholder stays literal. Unknown names stay as they are.
    static QString fill(const QString &templ, const QHash<QString, QString> &values);

    // The placeholder values: fresh identifiers, the order's texts cut to the schema's lengths and
    // escaped for XML, both dates from the one instant.
    static QHash<QString, QString> placeholderValues(const ZRPaymentOrder &order,
                                                     const ZRSepaDebitor &debitor,
                                                     const QDateTime &now);

    // The finished XML. Throws ZRPaymentError::currencyNotEuro for an order in another currency (the
    // service level is SEPA in both templates) and templateMissing without its template.
    static QString xml(const ZRPaymentOrder &order,
                       const ZRSepaDebitor &debitor,
                       const QString &defaultCurrencyCode,
                       const QDateTime &now);

    // Writes the text atomically in UTF-8; throws ZRPaymentError::writeFailed.
    static void write(const QString &xml, const QString &path);
};
