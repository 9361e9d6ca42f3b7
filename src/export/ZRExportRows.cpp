// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportRows.h"

#include "export/ZRExportTable.h"
#include "foundation/ZRShortDateTransformer.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObject.h"

using Column = ColumnsConfigExportHelper::Column;

ZRExportRows::ZRExportRows(const ZRExportTable &table)
    : m_sign(table.sign)
{
    // Columns keep the order of rowIds, so cell i of a row belongs to column i of the table.
    m_columns.reserve(std::size_t(table.rowIds.size()));
    for (const QString &id : table.rowIds)
        m_columns.push_back(ColumnsConfigExportHelper::columnOf(id, table.taxRates));
}

QString ZRExportRows::dateText(const DocumentSchema &document)
{
    const QDateTime date = document.date();
    // An invalid date has no instant to serve as a key, so its text bypasses the cache.
    if (!date.isValid())
        return document.dateString();
    // The text depends on the instant alone: the zone and the order of day and month stay for the export.
    const qint64 instant = date.toMSecsSinceEpoch();
    auto found = m_dateTexts.constFind(instant);
    if (found == m_dateTexts.cend())
        found = m_dateTexts.insert(instant, document.dateString());
    return *found;
}

QString ZRExportRows::paymentDateText(const QDateTime &paid)
{
    // Built on the first call and shared by all instances.
    static const ZRShortDateTransformer shortDate;
    const qint64 instant = paid.toMSecsSinceEpoch();
    auto found = m_paymentDateTexts.constFind(instant);
    if (found == m_paymentDateTexts.cend())
        found = m_paymentDateTexts.insert(instant, shortDate.transformedValue(paid).toString());
    return *found;
}

void ZRExportRows::read(const DocumentSchema &document, Row &row)
{
    // Cells left from the previous document stay in place and are overwritten, which is why a
    // caller going through many documents should pass the same row again.
    row.resize(m_columns.size());
    // These facts start anew for each document, while m_shared lives as long as the whole export.
    ColumnsConfigExportHelper::RowFacts facts{m_shared};
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnsConfigExportHelper::ColumnRef &column = m_columns[i];
        ZRExportCell &cell = row[i];
        // The document's own date skips the helper, so that its text comes from the cache in
        // dateText().
        if (column.column == Column::date) {
            cell.setText(dateText(document));
            continue;
        }
        ColumnsConfigExportHelper::read(document, column, m_sign, facts, cell);
        // Any other date arrives from the helper as a raw date and is turned into text here, so no
        // cell leaves this loop with the kind date.
        if (cell.kind == ZRExportCell::Kind::date) {
            // A date that gives no text counts as no value.
            if (QString text = paymentDateText(cell.date); text.isEmpty())
                cell.setNone();
            else
                cell.setText(std::move(text));
        }
    }
}

QVariantList ZRExportRows::values(const DocumentSchema &document)
{
    // A fresh row on each call makes this dearer than read() with a reused one.
    Row row;
    read(document, row);
    QVariantList values;
    values.reserve(qsizetype(row.size()));
    for (const ZRExportCell &cell : row)
        values.append(cell.toVariant());
    return values;
}

void ZRExportRows::prefetchAhead(const QList<DocumentSchema> &documents, qsizetype row)
{
    constexpr qsizetype valuesAhead = 4;
    constexpr qsizetype objectsAhead = 2 * valuesAhead;
    // At row 10 of 100 this asks for the object of document 18 and, below, for the record of
    // document 14, whose object was asked for at row 6. Near the end of the list the bounds tests
    // skip what lies past it.
    if (row + objectsAhead < documents.size())
        __builtin_prefetch(documents[row + objectsAhead].object());
    // Finding the record means reading the object itself, so the object has to be fetched some
    // rows earlier or this line would wait for memory.
    if (row + valuesAhead < documents.size()) {
        if (const ManagedObject *object = documents[row + valuesAhead].object())
            object->record().prefetch();
    }
}
