// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportCell.h"
#include "foundation/Decimal.h"
#include "model/DocumentSchema.h"
#include "model/TaxDetail.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

class ZRSharedRowFacts;

// The cell values of one document by column id, as every export and the printed report read them. Amounts
// are Decimal values, the payment date a QDateTime, a missing value an empty text; the per-rate keys and
// "credit" are left out where the document has nothing to show. Reads the document only; its context's
// thread.
class ColumnsConfigExportHelper
{
public:
    // The columns a value is read for; `unknown` for an id no column has.
    enum class Column {
        type,
        id,
        reference,
        title,
        date,
        note,
        provider,
        category,
        tags,
        tax,
        gross,
        currency,
        taxNorm,
        netNorm,
        exchangeRate,
        exchangeRateDate,
        amount,
        paid,
        filename,
        credit,
        taxRate,
        unknown,
    };

    // A column id resolved once, so that rows read their cells without looking ids up.
    struct ColumnRef {
        Column column = Column::unknown;
        QString rateKey; // for taxRate: the key of the rate's tax line (zqTaxRateKey())
    };

    // What several columns of one row read, read once for the row.
    struct RowFacts {
        ZRSharedRowFacts &shared; // kept by the caller over all rows
        std::optional<bool> receipt;
        const ZqTaxDetails *taxDetails = nullptr;
        std::optional<DocumentSchema::NormalizedAmounts> amounts;
    };

    // The column of an id; a rate's id ("tax19") names one of the library's rates.
    static ColumnRef columnOf(const QString &id, const QList<Decimal> &taxRates);

    // The value of one column; an invalid QVariant where the document has none for it (a tax rate it
    // has no line at). sign: expenses negative, income positive. `facts` start empty for each document.
    static QVariant valueOf(const DocumentSchema &document,
                            const ColumnRef &column,
                            bool sign,
                            RowFacts &facts);
    // The same value into the cell of a row that many documents reuse.
    static void read(const DocumentSchema &document,
                     const ColumnRef &column,
                     bool sign,
                     RowFacts &facts,
                     ZRExportCell &cell);

    // The platform's standard description of a date: UTC, "2024-03-01 00:00:00 +0000".
    static QString standardDateDescription(const QDateTime &date);
    // The text of the "credit" column: document, income or expense; empty when the texts have none.
    static QString documentKind(const DocumentSchema &document);
};
