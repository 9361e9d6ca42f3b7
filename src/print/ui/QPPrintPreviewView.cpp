// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/QPPrintPreviewView.h"

#include "print/QPPrintDocument.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{

// Page tops are kept in document points and turned into viewport pixels only when needed:
// multiplied by the zoom, then shifted by the scroll bars. The zoom is not stored but worked out
// from the viewport width, so painting, page rectangles and scroll ranges agree after a resize
// once the ranges are set again. setDocument fills one page top for each page, and the other
// methods rely on the two lists matching.
constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 2.0;
constexpr int shadowBlur = 3;

} // namespace

QPPrintPreviewView::QPPrintPreviewView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent draws only pages and their shadows; the gaps between them show this background.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

QPPrintPreviewView::~QPPrintPreviewView() = default;

void QPPrintPreviewView::setDocument(std::shared_ptr<const QPPrintDocument> document)
{
    m_document = std::move(document);
    m_pageTops.clear();
    if (m_document) {
        // The top margin stands above each page: with a margin of 10 and pages 800 high, the tops
        // are 10, 820 and 1630.
        double top = m_document->documentMargins.top;
        for (const QPPrintPage &page : m_document->pages()) {
            m_pageTops.append(top);
            top += page.size.height() + m_document->documentMargins.top;
        }
    }
    updateScrollBars();
    viewport()->update();
}

double QPPrintPreviewView::zoom() const
{
    // Without a document or a page width there is nothing to fit, and the scale stays 1.
    if (!m_document || m_document->pageWidth() <= 0)
        return 1;
    const QPPrintMargins &margins = m_document->documentMargins;
    // Pages 580 wide with side margins of 10 need 600 points: a viewport of 900 pixels gives 1.5,
    // one of 1500 would give 2.5 and is held at 2.
    const double wanted = viewport()->width() / (m_document->pageWidth() + margins.left + margins.right);
    return std::clamp(wanted, minimumZoom, maximumZoom);
}

double QPPrintPreviewView::documentHeight() const
{
    if (!m_document || m_pageTops.isEmpty())
        return 0;
    return m_pageTops.last() + m_document->pages().last().size.height() + m_document->documentMargins.bottom;
}

// Needs a document and a valid index; pageRect checks both before it calls.
QPointF QPPrintPreviewView::pageOrigin(int index) const
{
    const QPPrintPage &page = m_document->pages().at(index);
    const QPPrintMargins &margins = m_document->documentMargins;
    const double width = m_document->pageWidth() + margins.left + margins.right;
    const double viewWidth = std::max(width, viewport()->width() / zoom());
    // Narrower pages and a view wider than the pages keep the pages centred.
    return QPointF(std::floor((viewWidth - page.size.width()) / 2), m_pageTops.at(index));
}

QRectF QPPrintPreviewView::pageRect(int index) const
{
    if (!m_document || index < 0 || index >= m_pageTops.size())
        return {};
    const double scale = zoom();
    // The scroll values are pixels, so they come off after scaling: a top of 820 at zoom 1.5 lies
    // at 1230, and at 230 when scrolled by 1000.
    const QPointF origin =
        pageOrigin(index) * scale - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRectF(origin, m_document->pages().at(index).size * scale);
}

void QPPrintPreviewView::updateScrollBars()
{
    const double scale = zoom();
    const double width =
        m_document
            ? (m_document->pageWidth() + m_document->documentMargins.left + m_document->documentMargins.right)
                  * scale
            : 0;
    // Stays at zero unless the minimum zoom makes the pages wider than the view: 600 points at
    // 0.25 take 150 pixels, so a viewport of 100 scrolls by 50.
    horizontalScrollBar()->setRange(0, std::max(0, int(width) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, int(documentHeight() * scale) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void QPPrintPreviewView::paintEvent(QPaintEvent *event)
{
    if (!m_document)
        return;
    QPainter painter(viewport());
    const double scale = zoom();
    const double dpr = devicePixelRatioF();
    const QRectF visible = event->rect();
    // Pages lie top to bottom: a binary search finds the first one in sight.
    const double firstTop = (verticalScrollBar()->value() + visible.top()) / scale;
    // This finds the first top beyond the position, and the page before it may still reach into
    // view: at 900 with tops 10, 820 and 1630 it finds 1630, and the loop starts at 820.
    const auto first = std::upper_bound(m_pageTops.cbegin(), m_pageTops.cend(), firstTop);
    for (auto it = first == m_pageTops.cbegin() ? first : first - 1; it != m_pageTops.cend(); ++it) {
        const int index = int(it - m_pageTops.cbegin());
        const QRectF rect = pageRect(index);
        if (rect.top() > visible.bottom())
            break;
        if (!rect.intersects(visible))
            continue;
        // Drawn before the page, which covers all but one pixel at each side and three below.
        painter.fillRect(rect.translated(0, 1).adjusted(-1, 0, 1, shadowBlur - 1), QColor(0, 0, 0, 60));
        // Rendered in device pixels: zoom 1.5 on a screen of ratio 2 asks for 3, and the ratio set
        // on the image brings it back to its logical size.
        QImage image = m_document->pageImage(index, scale * dpr);
        image.setDevicePixelRatio(dpr);
        painter.drawImage(rect.topLeft(), image);
    }
}

void QPPrintPreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Pages are placed from the scroll bar values, so a repaint is all that scrolling needs.
void QPPrintPreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
}
