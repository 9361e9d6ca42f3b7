// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportRows.h"

#include "export/ZRExportTable.h"
#include "foundation/ZRShortDateTransformer.h"
#include "model/DocumentSchema.h"

using Column = ColumnsConfigExportHelper::Column;

ZRExportRows::ZRExportRows(const ZRExportTable &table)
    : m_sign(table.sign)
{
    m_columns.reserve(std::size_t(table.rowIds.size()));
    for (const QString &id : table.rowIds)
        m_columns.push_back(ColumnsConfigExportHelper::columnOf(id, table.taxRates));
}

QVariant ZRExportRows::dateText(const DocumentSchema &document)
{
    const QDateTime date = document.date();
    if (!date.isValid())
        return document.dateString();
    // The text depends on the instant alone: the zone and the order of day and month stay for the export.
    const qint64 instant = date.toMSecsSinceEpoch();
    auto found = m_dateTexts.constFind(instant);
    if (found == m_dateTexts.cend())
        found = m_dateTexts.insert(instant, document.dateString());
    return *found;
}

QVariant ZRExportRows::paymentDateText(const QDateTime &paid)
{
    static const ZRShortDateTransformer shortDate;
    const qint64 instant = paid.toMSecsSinceEpoch();
    auto found = m_paymentDateTexts.constFind(instant);
    if (found == m_paymentDateTexts.cend())
        found = m_paymentDateTexts.insert(instant, shortDate.transformedValue(paid).toString());
    // A date that gives no text counts as no value.
    return found->isEmpty() ? QVariant() : QVariant(*found);
}

void ZRExportRows::read(const DocumentSchema &document, QVariantList &row)
{
    row.clear();
    row.reserve(qsizetype(m_columns.size()));
    ColumnsConfigExportHelper::RowFacts facts{m_shared};
    for (const ColumnsConfigExportHelper::ColumnRef &column : m_columns) {
        if (column.column == Column::date) {
            row.append(dateText(document));
            continue;
        }
        QVariant value = ColumnsConfigExportHelper::valueOf(document, column, m_sign, facts);
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            value = paymentDateText(value.toDateTime());
        row.append(std::move(value));
    }
}
