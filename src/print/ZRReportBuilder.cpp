// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportBuilder.h"

#include "export/ColumnsConfigExportHelper.h"
#include "export/ZRSharedRowFacts.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRShortDateTransformer.h"
#include "model/DocumentSchema.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRReportRows.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Turns documents into the text cells, sums and column widths of a report section. ZRReportRows
// drives the row work: it takes the frame and the resolved columns from emptySection(), then calls
// documentRow() and Sums::add() per document. fitColumns() comes last, since it measures the
// finished rows. Headers, cells and columns are matched by column id, so an id has to be the same
// in all three.
QString amountText(const Decimal &sum)
{
    return ZRValueTransformer::transformedValueWith<ZRAmountTransformer>(QVariant::fromValue(sum)).toString();
}

} // namespace

QFont ZRReportBuilder::baseFont()
{
    QFont font(u"Liberation Sans"_s, 8);
    if (!QFontDatabase::hasFamily(font.family())) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // The system font brings its own size, so the 8 points have to be set again.
        font.setPointSizeF(8);
    }
    return font;
}

QVariantMap ZRReportBuilder::documentRow(const DocumentSchema &document,
                                         bool sign,
                                         const QList<ShownColumn> &columns,
                                         ZRSharedRowFacts &shared)
{
    // Only the columns shown are read, each once.
    ColumnsConfigExportHelper::RowFacts facts{shared};
    QVariantMap row;
    row.insert(u"type"_s, u"row"_s);
    for (const auto &[id, column] : columns) {
        QVariant value = ColumnsConfigExportHelper::valueOf(document, column, sign, facts);
        const bool exchangeRate = column.column == ColumnsConfigExportHelper::Column::exchangeRate;
        // The export's cells carry the rate as its plain text; the report shows it with five digits.
        if (exchangeRate && value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
            // A rate that parses becomes a Decimal and so reaches the exchange format below; one
            // that does not parse stays a string and is shown unchanged.
            if (const std::optional<Decimal> rate = ZRDecimalTransformer::parseLenient(value))
                value = QVariant::fromValue(*rate);
        }
        QVariant text;
        // The value's type picks the format, not the column: decimals and dates are formatted,
        // anything else passes through as it is.
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            text = exchangeRate ? ZRValueTransformer::transformedValueWith<ZRExchangeTransformer>(value)
                                : ZRValueTransformer::transformedValueWith<ZRAmountTransformer>(value);
        } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            text = ZRValueTransformer::transformedValueWith<ZRShortDateTransformer>(value);
        } else {
            text = value;
        }
        // An empty cell gets no key at all; reading it back gives an empty string, as
        // fitFixedColumns() does.
        if (text.isValid() && !text.isNull())
            row.insert(id, text);
    }
    return row;
}

void ZRReportBuilder::Sums::add(const DocumentSchema &document)
{
    // A missing normalised value counts as Decimal(), for each sum on its own: a document may add
    // to the net and still leave the tax unchanged.
    tax = tax + document.signedTaxNormalized().value_or(Decimal());
    net = net + document.signedNetNormalized().value_or(Decimal());
    amount = amount + document.signedAmountNormalized().value_or(Decimal());
}

QVariantMap ZRReportBuilder::Sums::row() const
{
    // These ids are fixed, so the row carries all three sums even when their columns are hidden.
    return {{u"summary"_s, true},
            {u"taxNorm"_s, amountText(tax)},
            {u"netNorm"_s, amountText(net)},
            {u"amount"_s, amountText(amount)}};
}

QVariantMap ZRReportBuilder::summaryRow(const QList<DocumentSchema> &documents)
{
    Sums sums;
    for (const DocumentSchema &document : documents)
        sums.add(document);
    return sums.row();
}

void ZRReportBuilder::fitFixedColumns(QPPrintColumns &columns,
                                      const QVariantMap &headers,
                                      const QList<QVariantMap> &rows,
                                      const QFont &font)
{
    // A fixed column is as wide as its widest text (header or cell) and its margins, at most its fixed
    // width: a column that stays empty gives its room to the flexible ones (title, contact, note), which
    // would otherwise be squeezed to a few points by the columns beside them.
    const QFontMetricsF metrics(font);
    // Matches the margin of 5 that emptySection() sets, once on the left and once on the right;
    // change both together.
    constexpr double cellMargins = 10;
    constexpr double narrowest = 24;
    for (QPPrintColumn &column : columns) {
        // Width 0 marks a flexible column, which keeps taking the room left over.
        if (column.width <= 0)
            continue;
        double widest = 0;
        // Headers are measured word by word, cells as a whole: a header of two words needs only
        // the width of the wider one, and so relies on breaking at the space.
        for (const QString &word :
             headers.value(column.identifier).toString().split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // A fixed column's texts repeat (dates, amounts): each is measured once.
        QSet<QString> measured;
        for (const QVariantMap &row : rows) {
            QString text = row.value(column.identifier).toString();
            if (measured.contains(text))
                continue;
            widest = std::max(widest, metrics.horizontalAdvance(text));
            measured.insert(std::move(text));
        }
        // With 41.3 as the widest text the column gets ceil(51.3) = 52, an empty one 24, and one
        // of 95 stays at its 70. std::clamp() needs its lower bound to be no greater than its
        // upper, so a fixed column must come in at least 24 wide. The old width is the upper
        // bound, so fitting again never widens a column.
        column.width = std::clamp(std::ceil(widest + cellMargins), narrowest, column.width);
    }
}

std::shared_ptr<ZRPrintDocumentSectionDefault> ZRReportBuilder::section(
    const QList<DocumentSchema> &documents,
    const QList<ColumnConfig> &columns,
    const ZRReportOptions &options,
    const QList<Decimal> &taxRates,
    const QPPrintPaper &paper)
{
    ZRReportRows rows(documents, columns, options, taxRates, paper);
    // Asking for as many rows as there are documents finishes in one call, so the fitting sees
    // every row and the summary row too.
    rows.make(documents.size());
    fitColumns(*rows.section());
    return rows.section();
}

std::shared_ptr<ZRPrintDocumentSectionDefault> ZRReportBuilder::emptySection(
    const QList<ColumnConfig> &columns,
    const ZRReportOptions &options,
    const QList<Decimal> &taxRates,
    const QPPrintPaper &paper,
    QList<ShownColumn> &shown)
{
    auto section = std::make_shared<ZRPrintDocumentSectionDefault>();
    section->baseFont = baseFont();
    section->titleString = options.titleString;
    section->headers.insert(u"type"_s, u"header"_s);
    QPPrintColumns printColumns;
    shown.clear();
    for (const ColumnConfig &config : columns) {
        // Cells and headers are keyed by id, so a column without one could not be filled.
        if (config.hidden || config.id.isEmpty())
            continue;
        if (!config.title.isEmpty())
            section->headers.insert(config.id, config.title);
        // A fixed column starts at its greatest width and is only narrowed later; 0 leaves it
        // flexible.
        QPPrintColumn column =
            QPPrintColumn::columnWithIdentifier(config.id, config.fixed ? fixedColumnWidth : 0);
        column.font = section->baseFont;
        column.textColor = Qt::black;
        column.textAlignment = config.align.value_or(QPPrintColumn::left);
        printColumns.append(column);
        // Appended together with printColumns, so both lists keep the same columns in the same
        // order.
        shown.append({config.id, ColumnsConfigExportHelper::columnOf(config.id, taxRates)});
    }
    section->setColumnMargins(QPPrintMargins::margins(5));
    section->setColumns(printColumns);
    section->pageMargins = pageMargins;
    section->pageSize = options.showLandscape ? paper.landscapeSize() : paper.size();
    return section;
}

void ZRReportBuilder::fitColumns(ZRPrintDocumentSectionDefault &section)
{
    // The fitting works on a copy, which has no effect until it is set back.
    QPPrintColumns columns = section.columns();
    fitFixedColumns(columns, section.headers, section.values, section.baseFont);
    section.setColumns(columns);
}
