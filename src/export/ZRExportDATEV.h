// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DocumentSchema;

// The DATEV package of an export: a ZIP archive with "document.xml" listing every document with booking
// data, and per document its PDF and a ledger file with the gross split over its tax rates. Built in a
// private temporary folder that is removed in every case, packed with libzip. The documents' context
// thread; throws ZRExportError (datevWrite, cancelled).
class ZRExportDATEV
{
public:
    // failedCopies receives the names of documents whose PDF could not be copied; they stay listed.
    // Returns how many documents were left out for want of booking data (a date, an amount other than
    // zero and a file).
    static qsizetype exportDATEVForPositions(const QList<DocumentSchema> &documents,
                                             const QString &destination,
                                             QStringList *failedCopies = nullptr);

    // The booking line of the document in the ledger file.
    static QDomElement legderElementFromDoc(QDomDocument &owner,
                                            const DocumentSchema &document,
                                            const Decimal &amount,
                                            const std::optional<Decimal> &tax,
                                            const QString &invoiceID);

    // The first run of up to 12 allowed characters of the reference, else the title, else the uid; none
    // when there is no such run.
    static std::optional<QString> invoiceIdentifier(const DocumentSchema &document);

    // Amounts with two digits and a period.
    static QString amountText(const Decimal &amount);
};
