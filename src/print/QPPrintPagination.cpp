// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintPagination.h"

#include "foundation/ZqLogger.h"
#include "print/QPPrintDocumentSection.h"
#include "print/QPPrintRowLayout.h"

using namespace Qt::StringLiterals;

namespace
{

// Fills one page from top to bottom with an optional header row and then data rows, while the
// section decides on columns, heights and breaks. Each row is first measured at the current y and
// then either placed, dropped or left for the next page. The caller's `next` carries the position
// in the section's values from one page to the following one, so pages have to be filled in order.
std::shared_ptr<const QPPrintColumns> laidOut(const std::optional<QPPrintColumns> &asked,
                                              const std::shared_ptr<const QPPrintColumns> &pageColumns,
                                              double innerWidth)
{
    // Rows without columns of their own share the page's set instead of laying out a copy each.
    if (!asked)
        return pageColumns;
    return std::make_shared<const QPPrintColumns>(qpSetupColumns(*asked, innerWidth));
}

} // namespace

QPPrintPage QPPrintPagination::fillPage(const QPPrintDocumentSection &section,
                                        int pageIndex,
                                        const QFont &documentFont,
                                        qsizetype &next)
{
    QPPrintPage page;
    page.section = &section;
    page.index = pageIndex;
    page.size = section.pageSize;
    // Margins come before everything else here: the inner width sets up the columns, and the inner
    // height decides which rows are too high.
    page.margins = section.pageMarginsForPageIndex(pageIndex).value_or(section.pageMargins);
    const QRectF inner = page.innerRect();
    page.columns = std::make_shared<const QPPrintColumns>(qpSetupColumns(section.columns(), inner.width()));

    const std::optional<QVariantMap> header = section.headersForPageIndex(pageIndex);
    const double bottom = page.size.height() - page.margins.bottom;
    double y = page.margins.top;
    int position = 0;
    // Counts data rows only. A placed header leaves it false, so the first data row is still taken
    // when little room is left.
    bool placedData = false;

    const auto place = [&](QPPrintRow row, double height) {
        row.frame.setHeight(height);
        page.rows.append(row);
        // The section gets the row stored in the page, so what it changes, such as the background
        // colour, is kept for painting.
        section.didAddRow(page.rows.last());
        y += height;
        ++position;
    };
    const auto measured = [&](QPPrintRow &row) {
        // The frame starts with no height because layoutRow needs only values and columns. The
        // section then sees the measured height in heightForRow and may replace it.
        row.frame = QRectF(page.margins.left, y, inner.width(), 0);
        row.frame.setHeight(
            QPPrintRowLayout::layoutRow(row.values, *row.columns, row.header, documentFont, nullptr));
        const double height = section.heightForRow(row).value_or(row.frame.height());
        row.frame.setHeight(height);
        // Runs before the row is known to fit, so a row that moves to the next page is announced
        // again there.
        section.willAddRow(row);
        return height;
    };

    if (header) {
        QPPrintRow row;
        row.index = position;
        row.header = true;
        row.values = *header;
        row.columns = laidOut(section.headerColumnsForPageIndex(pageIndex), page.columns, inner.width());
        const double height = measured(row);
        // A rejected header takes no space and no position: the first data row then starts at the
        // top margin with index 0.
        if (height > inner.height())
            section.didRejectRow(row);
        else
            place(row, height);
    }

    while (next < section.values.size()) {
        const QVariantMap &values = section.values.at(next);
        // The first data row of a page is never asked: a break before it would leave the page empty.
        if (placedData && section.shouldInsertPageBreakBeforeValues(values, page))
            break;
        QPPrintRow row;
        row.index = position;
        row.values = values;
        row.columns = laidOut(section.columnsForValues(values, page), page.columns, inner.width());
        const double height = measured(row);
        if (height > inner.height()) {
            zqLogWarning(
                u"#print row %1 of page %2 is %3 points high, more than the page's %4: left out"_s.arg(next)
                    .arg(pageIndex + 1)
                    .arg(height)
                    .arg(inner.height()));
            section.didRejectRow(row);
            // Moving on is what ends the attempt: a row higher than the inner area would otherwise
            // stop the loop at the same place on every page.
            ++next;
            continue;
        }
        // With a page height of 842 and a bottom margin of 50 the limit is 792: a row of 30 at y
        // 770 would end at 800, so it waits. `next` still points at it.
        if (y + height > bottom && placedData)
            break;
        if (y + height > bottom)
            zqLogWarning(u"#print row %1 does not fit below the header of page %2: clipped"_s.arg(next).arg(
                pageIndex + 1));
        place(row, height);
        placedData = true;
        // Advanced before the break question below, so a break after this row does not repeat it
        // on the next page.
        ++next;
        if (section.shouldInsertPageBreakAfterValues(values, page))
            break;
    }
    // Called once the rows are final, so the section can add lines and texts that depend on them.
    section.didAddPage(page);
    return page;
}
