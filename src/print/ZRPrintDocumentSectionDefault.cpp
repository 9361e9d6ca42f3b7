// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRPrintDocumentSectionDefault.h"

#include "foundation/ZqLocalizedString.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Supplies the look of the report through the hooks that the pagination calls. Margins, header and
// columns are asked for while a page is being filled, didAddRow colours each placed row, and
// didAddPage adds title, page number and hairlines at the end. The title depends on two hooks
// agreeing: one reserves the band above the table, the other draws into it.
QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

ZRPrintDocumentSectionDefault::ZRPrintDocumentSectionDefault()
    : baseFont(u"Liberation Sans"_s, 8)
{
}

bool ZRPrintDocumentSectionDefault::isSummary(const QVariantMap &values)
{
    const QVariant summary = values.value(u"summary"_s);
    // Only a real boolean counts; the text "true" does not make a summary row.
    return summary.typeId() == QMetaType::Bool && summary.toBool();
}

bool ZRPrintDocumentSectionDefault::isHeader(const QVariantMap &values)
{
    return values.value(u"type"_s).toString() == u"header"_s;
}

std::optional<QPPrintMargins> ZRPrintDocumentSectionDefault::pageMarginsForPageIndex(int pageIndex) const
{
    QPPrintMargins margins = pageMargins;
    if (pageIndex == 0 && !titleString.isEmpty())
        margins.top += titleBand;
    return margins;
}

std::optional<QVariantMap> ZRPrintDocumentSectionDefault::headersForPageIndex(int) const
{
    // Returned even when the map is empty, which still yields a header row of the minimum height.
    return headers;
}

std::optional<QPPrintColumns> ZRPrintDocumentSectionDefault::headerColumnsForPageIndex(int) const
{
    QPPrintColumns boldColumns = columns();
    for (QPPrintColumn &column : boldColumns)
        column.font = bold(column.font.value_or(baseFont));
    // These are the section's columns, not the page's; the pagination sets them up for the inner
    // width of the page.
    return boldColumns;
}

std::optional<QPPrintColumns> ZRPrintDocumentSectionDefault::columnsForValues(const QVariantMap &values,
                                                                              const QPPrintPage &page) const
{
    if (!isSummary(values) || !page.columns)
        return std::nullopt;
    // Copies: the page's own columns stay as they are for every row drawn with them.
    QPPrintColumns boldColumns = columns();
    // Unlike in the header, a column's own font is replaced here, not just made bold.
    for (QPPrintColumn &column : boldColumns)
        column.font = bold(baseFont);
    return boldColumns;
}

std::optional<double> ZRPrintDocumentSectionDefault::heightForRow(const QPPrintRow &row) const
{
    // Caps the space a row takes: one measured at 200 points is placed with 160.
    return std::min(row.frame.height(), maximumRowHeight);
}

void ZRPrintDocumentSectionDefault::didAddRow(QPPrintRow &row) const
{
    if (isSummary(row.values) || isHeader(row.values))
        return;
    // With a header at index 0 the first data row has index 1 and gets the darker 0.9, the next
    // one 0.98.
    const double white = row.index % 2 == 1 ? 0.9 : 0.98;
    row.backgroundColor = QColor::fromRgbF(white, white, white, 1.0);
}

void ZRPrintDocumentSectionDefault::didAddPage(QPPrintPage &page) const
{
    const QRectF inner = page.innerRect();
    if (page.index == 0 && !titleString.isEmpty()) {
        QPPrintCell title;
        // The inner area already starts below the reserved band, so the title goes back up by the
        // same amount.
        title.frame = QRectF(inner.x(), inner.y() - titleBand, inner.width(), titleBand);
        title.text = titleString;
        title.font = baseFont;
        title.font.setPointSizeF(16);
        page.cells.append(title);
    }
    QPPrintCell number;
    // Measured from the page's lower edge, not from the margin: the number occupies the strip from
    // 30 to 10 points above it.
    number.frame = QRectF(inner.x(), page.size.height() - 30, inner.width(), 20);
    number.text = zqLocalizedFormat(u"Page %@"_s, {page.index + 1});
    number.font = baseFont;
    number.alignment = Qt::AlignRight;
    page.cells.append(number);
    for (const QPPrintRow &row : std::as_const(page.rows)) {
        if (isSummary(row.values))
            continue;
        // The painter insets a frame by half its line width on each side, so a height of 0.2 with
        // a 0.2 line shrinks to zero and shows as a single hairline.
        page.frames.append({QRectF(row.frame.x(), row.frame.y() + row.frame.height(), row.frame.width(), 0.2),
                            0.2,
                            Qt::gray});
    }
}
