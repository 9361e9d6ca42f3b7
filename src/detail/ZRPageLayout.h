// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPDFDisplayMode.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The shape of one page: its media box in page space (y up) and its clockwise rotation (0, 90, 180, 270).
struct ZRPageGeometry {
    QRectF mediaBox;
    int rotation = 0;

    // The size as shown, in points: the media box turned by the rotation.
    QSizeF displaySize() const;
};

// Where the PDF view puts its pages, in document coordinates (logical pixels, y down, the scroll area's
// content): rows of one page, or of two in the two-up modes, a fixed gap between and around them, rows
// centred across. The single-page modes lay out only the row of the current page, centred in the viewport
// too. Also maps points between a page's own space and the document, under its rotation. A plain value.
class ZRPageLayout
{
public:
    static constexpr double pageGap = 8;
    static constexpr double minScale = 0.1;
    static constexpr double maxScale = 10;

    ZRPageLayout() = default;
    // scale: logical pixels per point, clamped to minScale ... maxScale.
    ZRPageLayout(QList<ZRPageGeometry> pages,
                 ZRPDFDisplayMode mode,
                 double scale,
                 QSizeF viewport,
                 int currentPage);

    // The scale at which the pages fit the viewport: their widest row across in the continuous modes, the
    // current row whole in the others.
    static double fitScale(const QList<ZRPageGeometry> &pages,
                           ZRPDFDisplayMode mode,
                           QSizeF viewport,
                           int currentPage);

    double scale() const { return m_scale; }

    ZRPDFDisplayMode mode() const { return m_mode; }

    int pageCount() const { return int(m_pages.size()); }

    const ZRPageGeometry &geometry(int index) const { return m_pages.at(index); }

    QSizeF documentSize() const { return m_documentSize; }

    // The pages laid out, in order.
    const QList<int> &laidOutPages() const { return m_laidOut; }

    // The page's rectangle in document coordinates; a null rectangle for a page not laid out.
    QRectF pageRect(int index) const;

    // The page under the point; with nearest, the closest laid-out page when the point is beside them.
    // None without pages.
    std::optional<int> pageAt(QPointF point, bool nearest) const;

    // The first page of the row that holds the page, and the first page of the rows before and after it
    // (none past the ends).
    int rowStart(int index) const;
    std::optional<int> previousRowStart(int index) const;
    std::optional<int> nextRowStart(int index) const;

    // Between a page's own space (media box, y up) and document coordinates.
    QPointF pageToView(int index, QPointF pagePoint) const;
    QPointF viewToPage(int index, QPointF viewPoint) const;
    QRectF pageToView(int index, const QRectF &pageRect) const;

private:
    int pagesPerRow() const { return zrIsTwoUp(m_mode) ? 2 : 1; }

    QList<ZRPageGeometry> m_pages;
    ZRPDFDisplayMode m_mode = ZRPDFDisplayMode::singlePage;
    double m_scale = 1;
    QSizeF m_documentSize;
    QList<int> m_laidOut;
    QList<QRectF> m_rects; // per page; null when not laid out
};
