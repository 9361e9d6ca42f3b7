// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/UserFacingError.h"
#include "model/TaxDetail.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <optional>

class DocumentSchema;

// What the German VAT pre-return reads of one document, in the document's own currency.
struct TaxPreReturnDocument {
    QDateTime significantDate;
    bool credit = false; // a sale; the others are purchases
    std::optional<Decimal> tax;
    std::optional<Decimal> net;
    ZqTaxDetails taxDetails; // percentage text ("19", "7") to tax amount
    QString currencyCode;    // empty: the library's
    std::optional<Decimal> exchangeRate;

    static TaxPreReturnDocument of(const DocumentSchema &document);
};

// The figures of one pre-return: the reporting year, the period code ("1" to "12" for a month, "41" to
// "44" for a quarter, empty when the documents span more) and the form fields by their numbers.
struct TaxPreReturn {
    QString year;
    QString period;
    std::map<QString, QString> fields;

    friend bool operator==(const TaxPreReturn &, const TaxPreReturn &) = default;
};

// Why no pre-return could be made of the documents.
class ZRTaxPreReturnError : public UserFacingError
{
public:
    enum class Case { missingExchangeRate };

    explicit ZRTaxPreReturnError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

// The pre-return of the documents; none when there are none or they carry no dates. Amounts in another
// currency than the library's are converted at the document's exchange rate, since a sum over mixed
// currencies means nothing; a document without a usable rate throws ZRTaxPreReturnError.
std::optional<TaxPreReturn> zrComputeTaxPreReturn(const QList<TaxPreReturnDocument> &documents,
                                                  const QString &libraryCurrency);

// The hand-off file: an XML property list {"Ersteller", "UStVA": {"Berichtigung", "Kennziffern",
// "Veranlagungsjahr", "Voranmeldungszeitraum"}} that a tax-return application imports.
QByteArray zrTaxPreReturnPropertyList(const TaxPreReturn &preReturn);
