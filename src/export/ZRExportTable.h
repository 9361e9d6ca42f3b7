// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/ZqJsonValue.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class DocumentSchema;

// The columns of one export, read once at its start: the export column list (stored or default), the
// header titles and the ids of the visible columns, the sign option and the library's tax rates. A plain
// value; rows may be built from it on any thread that may read the documents.
struct ZRExportTable {
    ZqJsonValue::Array columns;
    QStringList titles;
    // One per visible column that has an id, in column order: the row's cells.
    QStringList rowIds;
    // False without settings record or columns: then no document yields a row.
    bool hasRows = false;
    bool sign = false;
    QList<Decimal> taxRates;

    // The visible titles of a column list: entries hidden by the Boolean true are skipped, and so are those
    // without a text title.
    static QStringList visibleTitles(const ZqJsonValue::Array &columns);
    static QStringList visibleIds(const ZqJsonValue::Array &columns);

    // The document's cells for the visible columns: texts, Decimal amounts, invalid QVariant for a column
    // whose value the document lacks. Dates arrive as short-date text. For one document; the writers of
    // many read them through ZRExportRows.
    QVariantList rowValues(const DocumentSchema &document) const;

    // How many of the documents have an amount of their own that the visible columns in the library's
    // currency leave empty, because no exchange rate converts it yet; 0 when no such column is shown.
    qsizetype unconvertedAmounts(const QList<DocumentSchema> &documents) const;
    // The same count for any list of visible column ids (the report's columns).
    static qsizetype unconvertedAmounts(const QList<DocumentSchema> &documents, const QStringList &ids);
};

// Whether the column entry is hidden (its "hidden" is the Boolean true).
bool zqColumnIsHidden(const ZqJsonValue &column);
