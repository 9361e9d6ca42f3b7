// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ColumnsConfigExportHelper.h"
#include "export/ZRExportCell.h"
#include "export/ZRSharedRowFacts.h"

#include <QHash>
#include <QList>
#include <QVariantList>

#include <vector>

class DocumentSchema;
struct ZRExportTable;

// The rows of one export: the table's visible columns resolved once, and the texts of the dates kept as
// they are first made (a library has far fewer days than documents), so that a row costs the reading of
// its cells and little more. The documents' context thread; one export at a time.
class ZRExportRows
{
public:
    explicit ZRExportRows(const ZRExportTable &table);

    using Row = std::vector<ZRExportCell>;

    // The document's cells for the visible columns: texts, amounts, no value for a column whose value
    // the document lacks; dates arrive as short-date text. Fills `row`, reusing the room of its cells.
    void read(const DocumentSchema &document, Row &row);
    // The same cells as QVariant values (Decimal amounts, invalid for no value), for a reader of one row.
    QVariantList values(const DocumentSchema &document);

    // Asks the records of the documents a few rows after `row` into the cache, for a reader going
    // through them in order: each record lies wherever it was allocated, and a row that waits for memory
    // at every record is slow. The object goes first, then, once it is near, its values.
    static void prefetchAhead(const QList<DocumentSchema> &documents, qsizetype row);

private:
    QString dateText(const DocumentSchema &document);
    QString paymentDateText(const QDateTime &paid);

    std::vector<ColumnsConfigExportHelper::ColumnRef> m_columns;
    bool m_sign = false;
    QHash<qint64, QString> m_dateTexts;
    QHash<qint64, QString> m_paymentDateTexts;
    ZRSharedRowFacts m_shared;
};
