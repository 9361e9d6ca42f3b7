// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ColumnsConfigExportHelper.h"
#include "export/ZRSharedRowFacts.h"

#include <QHash>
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

    // The document's cells for the visible columns: texts, Decimal amounts, invalid QVariant for a
    // column whose value the document lacks; dates arrive as short-date text. Fills `row`, reusing its
    // room.
    void read(const DocumentSchema &document, QVariantList &row);

private:
    QVariant dateText(const DocumentSchema &document);
    QVariant paymentDateText(const QDateTime &paid);

    std::vector<ColumnsConfigExportHelper::ColumnRef> m_columns;
    bool m_sign = false;
    QHash<qint64, QString> m_dateTexts;
    QHash<qint64, QString> m_paymentDateTexts;
    ZRSharedRowFacts m_shared;
};
