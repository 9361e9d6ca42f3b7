// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPageLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{

// The pages of each row: [start, end).
QList<std::pair<int, int>> rowsOf(qsizetype count, int perRow)
{
    QList<std::pair<int, int>> rows;
    // Five pages at two per row give [0, 2), [2, 4) and [4, 5): the end is cut at the count, so
    // the last row may be short. No pages give no rows.
    for (int start = 0; start < count; start += perRow)
        rows.append({start, int(std::min<qsizetype>(start + perRow, count))});
    return rows;
}

// Adds up the widths and takes the tallest height, unscaled and without gaps. Callers add the gaps
// themselves after scaling, because a gap keeps its pixel size at every zoom.
QSizeF rowSize(const QList<ZRPageGeometry> &pages, std::pair<int, int> row)
{
    QSizeF size(0, 0); // QSizeF() is -1 x -1
    for (int i = row.first; i < row.second; ++i) {
        const QSizeF page = pages.at(i).displaySize();
        size.rwidth() += page.width();
        size.rheight() = std::max(size.height(), page.height());
    }
    return size;
}

double clampScale(double scale)
{
    // Catches the quotients fitScale() gets from pages of zero size. std::clamp would let NaN
    // through, and it would then spread into every rectangle.
    if (!std::isfinite(scale))
        return 1;
    return std::clamp(scale, ZRPageLayout::minScale, ZRPageLayout::maxScale);
}

double distanceTo(const QRectF &rect, QPointF point)
{
    // At most one outer term is positive; inside or on the edge both give way to 0. For a
    // rectangle from 0 to 10, x = 13 gives 3 and x = 5 gives 0.
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

QSizeF ZRPageGeometry::displaySize() const
{
    const QSizeF size = mediaBox.size();
    // A quarter turn swaps the sides: 600 x 800 at 90 degrees is shown as 800 x 600.
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

ZRPageLayout::ZRPageLayout(QList<ZRPageGeometry> pages,
                           ZRPDFDisplayMode mode,
                           double scale,
                           QSizeF viewport,
                           int currentPage)
    : m_pages(std::move(pages))
    , m_mode(mode)
    , m_scale(clampScale(scale))
{
    // One null rectangle per page, so that page numbers index the list directly even when only one
    // row gets laid out.
    m_rects = QList<QRectF>(m_pages.size());
    if (m_pages.isEmpty()) {
        m_documentSize = viewport;
        return;
    }
    const int perRow = pagesPerRow();
    QList<std::pair<int, int>> rows = rowsOf(m_pages.size(), perRow);
    if (!zrIsContinuous(mode)) {
        // The page number may lie outside the document and is pulled to the nearest page. With six
        // pages in two-up, page 5 picks row 5 / 2 = 2, which holds pages 4 and 5.
        const int current = std::clamp(currentPage, 0, int(m_pages.size()) - 1);
        rows = {rows.at(current / perRow)};
    }
    double widest = 0;
    for (const auto &row : std::as_const(rows)) {
        const QSizeF size = rowSize(m_pages, row) * m_scale;
        widest = std::max(widest, size.width() + pageGap * (row.second - row.first - 1));
    }
    // The two extra gaps are the outer margins. The width never falls below the viewport's, which
    // gives narrow rows the space to be centred in.
    const double width = std::max(viewport.width(), widest + 2 * pageGap);
    double y = pageGap;
    for (const auto &row : std::as_const(rows)) {
        const QSizeF size = rowSize(m_pages, row) * m_scale;
        // With a width of 1000 and two pages 300 wide, x starts at (1000 - 600 - 8) / 2 = 196; the
        // second page starts at 504 and ends at 804, leaving 196 on the right as well.
        double x = (width - size.width() - pageGap * (row.second - row.first - 1)) / 2;
        for (int i = row.first; i < row.second; ++i) {
            const QSizeF page = m_pages.at(i).displaySize() * m_scale;
            // Pages of one row share its middle line, as a spread lies open.
            m_rects[i] = QRectF(QPointF(x, y + (size.height() - page.height()) / 2), page);
            m_laidOut.append(i);
            x += page.width() + pageGap;
        }
        y += size.height() + pageGap;
    }
    // y already includes the gap below the last row, so it is the full height with both margins.
    double height = y;
    if (!zrIsContinuous(mode) && height < viewport.height()) {
        // Runs after the row is placed, as its height must be known first. A height of 616 in a
        // viewport of 800 moves the pages down by 92.
        const double shift = (viewport.height() - height) / 2;
        for (int i : std::as_const(m_laidOut))
            m_rects[i].translate(0, shift);
        height = viewport.height();
    }
    m_documentSize = QSizeF(width, height);
}

double ZRPageLayout::fitScale(const QList<ZRPageGeometry> &pages,
                              ZRPDFDisplayMode mode,
                              QSizeF viewport,
                              int currentPage)
{
    if (pages.isEmpty())
        return 1;
    const int perRow = zrIsTwoUp(mode) ? 2 : 1;
    const QList<std::pair<int, int>> rows = rowsOf(pages.size(), perRow);
    if (zrIsContinuous(mode)) {
        double widest = 0;
        int mostPages = 1;
        for (const auto &row : rows) {
            widest = std::max(widest, rowSize(pages, row).width());
            mostPages = std::max(mostPages, row.second - row.first);
        }
        // Gaps are taken off before dividing because they do not scale. Two pages side by side
        // have three: a viewport of 1024 and a widest row of 1000 give (1024 - 24) / 1000 = 1.
        return clampScale((viewport.width() - pageGap * (mostPages + 1)) / widest);
    }
    const auto row = rows.at(std::clamp(currentPage, 0, int(pages.size()) - 1) / perRow);
    const QSizeF size = rowSize(pages, row);
    const double across = (viewport.width() - pageGap * (row.second - row.first + 1)) / size.width();
    const double down = (viewport.height() - 2 * pageGap) / size.height();
    // The tighter direction decides, so that the row fits both across and down.
    return clampScale(std::min(across, down));
}

QRectF ZRPageLayout::pageRect(int index) const
{
    if (index < 0 || index >= m_rects.size())
        return {};
    return m_rects.at(index);
}

std::optional<int> ZRPageLayout::pageAt(QPointF point, bool nearest) const
{
    std::optional<int> closest;
    double best = std::numeric_limits<double>::infinity();
    for (int i : m_laidOut) {
        const double distance = distanceTo(m_rects.at(i), point);
        if (distance == 0)
            return i;
        // The strict comparison keeps the earlier page when two are equally far away.
        if (distance < best) {
            best = distance;
            closest = i;
        }
    }
    return nearest ? closest : std::nullopt;
}

int ZRPageLayout::rowStart(int index) const
{
    // Integer division rounds down to the row: in two-up, page 5 gives 4. Negative numbers count
    // as page 0, but there is no upper limit here.
    return std::max(0, index) / pagesPerRow() * pagesPerRow();
}

std::optional<int> ZRPageLayout::previousRowStart(int index) const
{
    const int start = rowStart(index);
    if (start == 0)
        return std::nullopt;
    return start - pagesPerRow();
}

std::optional<int> ZRPageLayout::nextRowStart(int index) const
{
    const int next = rowStart(index) + pagesPerRow();
    // With five pages in two-up, page 3 leads to 4, while page 4 would lead to 6 and gets none.
    if (next >= m_pages.size())
        return std::nullopt;
    return next;
}

QPointF ZRPageLayout::pageToView(int index, QPointF pagePoint) const
{
    const QRectF rect = pageRect(index);
    // Pages not laid out, and numbers out of range, map to the origin; this check also keeps the
    // lookup below within the list.
    if (rect.isNull())
        return {};
    const ZRPageGeometry &page = m_pages.at(index);
    const QRectF &media = page.mediaBox;
    // Unturned, from the top left corner, y down.
    const double u = pagePoint.x() - media.left();
    // QRectF::bottom() is the largest y, which is the upper edge in page space, so subtracting
    // from it flips the axis.
    const double v = media.bottom() - pagePoint.y();
    const double w = media.width();
    const double h = media.height();
    QPointF turned;
    switch (page.rotation) {
    case 90:
        // For a 600 x 800 box the unturned top left corner (0, 0) goes to (800, 0), the top right
        // corner of the page as shown.
        turned = QPointF(h - v, u);
        break;
    case 180:
        turned = QPointF(w - u, h - v);
        break;
    case 270:
        turned = QPointF(v, w - u);
        break;
    default:
        turned = QPointF(u, v);
    }
    const double scale = rect.width() / page.displaySize().width();
    return rect.topLeft() + turned * scale;
}

QPointF ZRPageLayout::viewToPage(int index, QPointF viewPoint) const
{
    const QRectF rect = pageRect(index);
    if (rect.isNull())
        return {};
    const ZRPageGeometry &page = m_pages.at(index);
    const QRectF &media = page.mediaBox;
    const double scale = rect.width() / page.displaySize().width();
    const QPointF turned = (viewPoint - rect.topLeft()) / scale;
    const double w = media.width();
    const double h = media.height();
    double u = turned.x();
    double v = turned.y();
    switch (page.rotation) {
    // Each case solves the matching one in pageToView() for u and v, so the two switches must
    // change together. Here (800, 0) in a 600 x 800 box comes back as (0, 0).
    case 90:
        u = turned.y();
        v = h - turned.x();
        break;
    case 180:
        u = w - turned.x();
        v = h - turned.y();
        break;
    case 270:
        u = w - turned.y();
        v = turned.x();
        break;
    default:
        break;
    }
    return QPointF(u + media.left(), media.bottom() - v);
}

QRectF ZRPageLayout::pageToView(int index, const QRectF &pageRect) const
{
    // Two opposite corners are enough, since rotations are quarter turns. The flipped axis and the
    // turn can swap which corner comes first, so the result is normalised.
    const QPointF a = pageToView(index, pageRect.topLeft());
    const QPointF b = pageToView(index, pageRect.bottomRight());
    return QRectF(a, b).normalized();
}
