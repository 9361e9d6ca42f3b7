// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFView.h"

#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFViewPrivate.h"
#include "foundation/StringWhitespace.h"
#include "foundation/ui/ZRActionRouter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{

// Shows a PDF's pages in a scroll area, while a renderer delivers page geometry, rasters, selected
// text and search hits through signals. The scroll bars hold the position, the layout maps between
// page and document coordinates, and painting uses whatever the cache has. Changes of mode, scale
// or size go through relayout(), which rebuilds the layout, restores the place, then updates the
// current page and requests rasters; scrolling repeats those last two steps. setDocumentData()
// starts a new generation, and the pages become usable once opened() has set the ready state.
constexpr int prefetchPages = 1;

// The shadow is the page moved by 1 to the right and 2 down, so growing by 2 and 3 covers it with
// one unit to spare for rounding.
QRectF grownForShadow(const QRectF &rect)
{
    return rect.adjusted(-1, -1, 2, 3);
}

} // namespace

ZRPDFViewPrivate::ZRPDFViewPrivate(ZRPDFView *view, QSettings *defaults)
    : q(view)
    , settings(defaults)
{
}

// The document point at the viewport's top-left corner. Adding it turns viewport coordinates into
// document ones, subtracting it does the reverse: scrolled down by 300, viewport y 50 is document
// y 350.
QPointF ZRPDFViewPrivate::documentOffset() const
{
    return QPointF(q->horizontalScrollBar()->value(), q->verticalScrollBar()->value());
}

void ZRPDFViewPrivate::relayout()
{
    const QSizeF viewport = q->viewport()->size();
    // The page point at the viewport's centre stays there, so zooming and resizing keep one's place.
    std::optional<std::pair<int, QPointF>> anchor;
    // The anchor must be read before the layout is replaced and before updateScrollBars() runs,
    // because a smaller range clamps the scroll values and the old place would be lost.
    const QPointF centre = documentOffset() + QPointF(viewport.width() / 2, viewport.height() / 2);
    if (std::optional<int> page = layout.pageAt(centre, true))
        anchor = std::make_pair(*page, layout.viewToPage(*page, centre));
    const double scale =
        autoScales ? ZRPageLayout::fitScale(pages, displayMode, viewport, currentRowPage) : scaleFactor;
    // Compared with the stored factor before it is overwritten. A caller that stores the new
    // factor first, as setScaleFactor() does, sees no signal from here and has to emit its own.
    const bool scaleChanged = !qFuzzyCompare(scale, scaleFactor);
    scaleFactor = scale;
    layout = ZRPageLayout(pages, displayMode, scaleFactor, viewport, currentRowPage);
    // Read back from the layout, so that the stored factor is the one the page rectangles were
    // built with.
    scaleFactor = layout.scale();
    updateScrollBars();
    // In the single-row modes the anchored page may not be part of the new layout; its rectangle
    // is then null and the scroll position is left alone.
    if (anchor && !layout.pageRect(anchor->first).isNull()) {
        const QPointF at = layout.pageToView(anchor->first, anchor->second);
        q->horizontalScrollBar()->setValue(int(std::lround(at.x() - viewport.width() / 2)));
        q->verticalScrollBar()->setValue(int(std::lround(at.y() - viewport.height() / 2)));
    }
    // Called explicitly because the scroll bars report only changed values: when the position
    // comes out the same, scrollContentsBy() does not run, although the pages under it have moved
    // or changed size.
    followCurrentPage();
    scheduleRenders();
    q->viewport()->update();
    Q_EMIT q->pagesMoved();
    if (scaleChanged)
        Q_EMIT q->scaleFactorChanged();
}

// Needs the new layout in place, since setRange() may clamp a value and so call scrollContentsBy()
// at once. Sizes are rounded up to keep the last fraction reachable: a height of 1200.3 in a
// viewport of 800 gives a maximum of 1201 - 800 = 401. A document that fits gets the range 0 to 0.
void ZRPDFViewPrivate::updateScrollBars()
{
    const QSize viewport = q->viewport()->size();
    const QSizeF size = layout.documentSize();
    q->horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) - viewport.width()));
    q->verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.height())) - viewport.height()));
    q->horizontalScrollBar()->setPageStep(viewport.width());
    q->verticalScrollBar()->setPageStep(viewport.height());
    q->horizontalScrollBar()->setSingleStep(20);
    q->verticalScrollBar()->setSingleStep(20);
}

// The raster size in device pixels that makes a page sharp at the current scale. It also serves as
// the test for whether a cached raster is still current, so wantedPages(), visiblePagesAreSharp()
// and paintEvent() must all take the size from here.
QSize ZRPDFViewPrivate::pixelSizeFor(int page) const
{
    const QRectF rect = layout.pageRect(page);
    const double ratio = q->devicePixelRatioF();
    QSize size(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
    // A page zoomed past what one raster may hold is drawn from the largest one allowed, scaled up.
    const double pixels = double(size.width()) * size.height();
    if (pixels > double(PdfPage::maxRasterPixels)) {
        // The root spreads the reduction over both sides, and 0.99 keeps the result under the
        // limit. At four times the limit each side shrinks to 0.5 * 0.99 = 0.495, which leaves
        // about 0.98 of the allowed pixels.
        const double shrink = std::sqrt(double(PdfPage::maxRasterPixels) / pixels) * 0.99;
        size = QSize(int(size.width() * shrink), int(size.height() * shrink));
    }
    return size.expandedTo(QSize(1, 1));
}

// Lists the pages to render, in order of urgency: visible ones by the distance of their centre
// from the viewport's centre, then their neighbours. Pages that failed, or whose cached raster
// already has the right size, are left out. With pages 3 and 4 of ten in view and 4 nearer the
// middle, the order is 4, 3, 5, 2.
QList<ZRRenderRequest> ZRPDFViewPrivate::wantedPages() const
{
    QList<ZRRenderRequest> wanted;
    if (state != State::ready)
        return wanted;
    const QRectF visible(documentOffset(), QSizeF(q->viewport()->size()));
    QList<std::pair<double, int>> inView;
    for (int page : layout.laidOutPages()) {
        const QRectF rect = layout.pageRect(page);
        if (rect.intersects(visible))
            inView.append({std::abs(rect.center().y() - visible.center().y()), page});
    }
    std::sort(inView.begin(), inView.end());
    QList<int> order;
    for (const auto &entry : std::as_const(inView))
        order.append(entry.second);
    if (!order.isEmpty() && zrIsContinuous(displayMode)) {
        // The pages next to the view, so that scrolling finds them drawn.
        const auto [low, high] = std::minmax_element(order.begin(), order.end());
        // Copied out of the iterators before the loop, because appending to the list may
        // reallocate it and leave them dangling.
        const int first = *low;
        const int last = *high;
        for (int step = 1; step <= prefetchPages; ++step) {
            if (last + step < pages.size())
                order.append(last + step);
            if (first - step >= 0)
                order.append(first - step);
        }
    }
    for (int page : std::as_const(order)) {
        if (failedPages.contains(page))
            continue;
        const QSize size = pixelSizeFor(page);
        const QImage cached =
            cache.contains(page) ? const_cast<ZRRasterCache &>(cache).raster(page) : QImage();
        if (!cached.isNull() && cached.size() == size)
            continue;
        wanted.append(ZRRenderRequest{page, size});
    }
    return wanted;
}

// Sends the renderer a new list only when it differs from what is pending, since this runs on each
// scroll step. A page that is not pending yields an invalid size, which never equals a wanted one
// of at least 1 x 1. With no mismatch and equal counts both sets are the same; a mere change of
// order is not sent again.
void ZRPDFViewPrivate::scheduleRenders()
{
    const QList<ZRRenderRequest> wanted = wantedPages();
    QList<ZRRenderRequest> asked;
    bool changed = false;
    for (const ZRRenderRequest &request : wanted) {
        asked.append(request);
        if (pending.value(request.page) != request.pixelSize)
            changed = true;
    }
    if (!changed && asked.size() == pending.size())
        return;
    pending.clear();
    for (const ZRRenderRequest &request : std::as_const(asked))
        pending.insert(request.page, request.pixelSize);
    renderer->request(asked);
}

// In continuous modes the current page is the one at or nearest to the viewport's centre, and 0
// when there is none; otherwise it is the page that the shown row was set to. The signal and the
// overlay render follow only a real change, so this may be called on each scroll step.
void ZRPDFViewPrivate::followCurrentPage()
{
    int page = currentRowPage;
    if (zrIsContinuous(displayMode)) {
        const QSizeF viewport = q->viewport()->size();
        const QPointF centre = documentOffset() + QPointF(viewport.width() / 2, viewport.height() / 2);
        page = layout.pageAt(centre, true).value_or(0);
    }
    if (page != currentPage) {
        currentPage = page;
        Q_EMIT q->currentPageChanged(page);
        requestOverlayRender();
    }
}

// Out-of-range pages are clamped: with ten pages, -5 goes to 0 and 99 to 9. Single-row modes need
// a new layout because it holds only the shown row, and the scroll to the top comes after it, as
// relayout() may move the bars. Continuous modes only scroll, leaving the gap above the page
// visible, and the current page follows from scrollContentsBy().
void ZRPDFViewPrivate::setCurrentRow(int page)
{
    if (pages.isEmpty())
        return;
    currentRowPage = std::clamp(page, 0, int(pages.size()) - 1);
    if (!zrIsContinuous(displayMode)) {
        relayout();
        q->verticalScrollBar()->setValue(0);
        return;
    }
    const QRectF rect = layout.pageRect(currentRowPage);
    q->verticalScrollBar()->setValue(int(rect.top() - ZRPageLayout::pageGap));
}

void ZRPDFViewPrivate::setPointerInside(bool inside)
{
    // The flag is set before the render is requested, so that the render finds the new value.
    if (viewController)
        viewController->setPointerInsideOfPDFView(inside);
    requestOverlayRender();
}

void ZRPDFViewPrivate::requestOverlayRender()
{
    if (viewController) {
        if (ZRPDFController *controller = viewController->pdfController())
            controller->requestRender();
    }
}

void ZRPDFViewPrivate::opened(quint64 forGeneration, const QList<ZRPageGeometry> &read)
{
    // An answer for a document that has since been replaced; its page sizes must not reach the
    // current one.
    if (forGeneration != generation)
        return;
    pages = read;
    // Has to precede relayout() and updateSearchHighlights(): outside the ready state the first
    // requests no rasters and the second starts no search.
    state = State::ready;
    currentRowPage = 0;
    currentPage = 0;
    relayout();
    q->verticalScrollBar()->setValue(0);
    Q_EMIT q->documentLaidOut();
    q->updateSearchHighlights();
}

void ZRPDFViewPrivate::pageRendered(int page, const QImage &raster)
{
    // Removed first so that the closing scheduleRenders() compares correctly. If the raster fits,
    // the page is neither wanted nor pending and nothing is sent; if its size is outdated, the
    // page is wanted but not pending, and a new request goes out.
    pending.remove(page);
    // A page that failed is not asked for again until setDocumentData() clears the set; without
    // this the scheduleRenders() below would request it over and over. It stays a blank white
    // sheet.
    if (raster.isNull())
        failedPages.insert(page);
    else
        cache.insert(page, raster);
    const QRectF rect = layout.pageRect(page);
    if (!rect.isNull())
        q->viewport()->update(grownForShadow(rect.translated(-documentOffset())).toAlignedRect());
    Q_EMIT q->pageDrawn(page);
    // A page drawn for an older size, or one more page the view still needs.
    scheduleRenders();
}

ZRPDFView::ZRPDFView(QSettings *defaults, QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<ZRPDFViewPrivate>(this, defaults))
{
    d->renderer = new ZRPageRenderer(this);
    connect(d->renderer,
            &ZRPageRenderer::opened,
            this,
            [this](quint64 generation, const QList<ZRPageGeometry> &pages) { d->opened(generation, pages); });
    connect(d->renderer, &ZRPageRenderer::openFailed, this, [this](quint64 generation) {
        if (generation != d->generation)
            return;
        d->state = ZRPDFViewPrivate::State::failed;
        viewport()->update();
        // Emitted for a failure too, so listeners waiting for the document get an end in both
        // cases. They must ask isDocumentReady() or documentFailed() to tell which.
        Q_EMIT documentLaidOut();
    });
    connect(d->renderer,
            &ZRPageRenderer::pageRendered,
            this,
            [this](quint64, int page, const QImage &raster) { d->pageRendered(page, raster); });
    connect(d->renderer,
            &ZRPageRenderer::selectionRead,
            this,
            [this](quint64, int page, const PdfTextSelection &read) {
                // The answer arrives later; by then the selection may have been cleared or moved
                // to another page, where these boxes would be wrong.
                if (!d->selection || d->selection->page != page)
                    return;
                d->selection->read = read;
                viewport()->update();
                Q_EMIT selectionChanged();
            });
    connect(d->renderer,
            &ZRPageRenderer::textFound,
            this,
            [this](quint64, const QString &needle, const QList<ZRTextHit> &hits) {
                // Hits for an earlier search text are dropped. updateSearchHighlights() empties
                // the needle when the search ends, so a late answer cannot bring old highlights
                // back.
                if (needle != d->highlightedNeedle)
                    return;
                d->highlights = hits;
                viewport()->update();
                Q_EMIT searchHighlightsChanged();
            });

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);

    // Restored through the members, not the setters: restoring writes nothing back.
    d->displayMode = d->settings.displayMode();
    d->autoScales = d->settings.autoScales();
    // From here on setDisplayMode() and setAutoScales() write to the settings.
    d->didInit = true;
    updateSearchHighlights();
}

ZRPDFView::~ZRPDFView() = default;

// Drops all that belongs to the previous document before the new one is opened, and puts in an
// empty layout so that point and page lookups find no old pages. The search text stays, and
// opened() searches the new document for it.
void ZRPDFView::setDocumentData(const QByteArray &bytes)
{
    d->cache.clear();
    d->pending.clear();
    d->failedPages.clear();
    d->pages.clear();
    d->selection.reset();
    d->highlights.clear();
    d->highlightedNeedle.clear();
    d->layout = ZRPageLayout({}, d->displayMode, d->scaleFactor, viewport()->size(), 0);
    d->currentRowPage = 0;
    d->currentPage = 0;
    if (bytes.isEmpty()) {
        d->state = ZRPDFViewPrivate::State::empty;
        // Opening nothing also yields a new generation, so a late answer for the previous document
        // is ignored. The number is stored only after open() returns, so answers have to arrive
        // later than that.
        d->generation = d->renderer->open({});
    } else {
        d->state = ZRPDFViewPrivate::State::opening;
        d->generation = d->renderer->open(bytes);
    }
    d->updateScrollBars();
    viewport()->update();
    Q_EMIT selectionChanged();
    Q_EMIT searchHighlightsChanged();
    Q_EMIT pagesMoved();
}

bool ZRPDFView::hasDocument() const
{
    return d->state == ZRPDFViewPrivate::State::opening || d->state == ZRPDFViewPrivate::State::ready;
}

bool ZRPDFView::isDocumentReady() const
{
    return d->state == ZRPDFViewPrivate::State::ready;
}

bool ZRPDFView::documentFailed() const
{
    return d->state == ZRPDFViewPrivate::State::failed;
}

int ZRPDFView::pageCount() const
{
    return int(d->pages.size());
}

ZRPDFDisplayMode ZRPDFView::displayMode() const
{
    return d->displayMode;
}

void ZRPDFView::setDisplayMode(ZRPDFDisplayMode mode)
{
    const bool changed = mode != d->displayMode;
    d->displayMode = mode;
    if (d->didInit)
        d->settings.setDisplayMode(mode);
    if (!changed)
        return;
    // Carries the page being read into the new mode: someone in the middle of page 7 of a
    // continuous view gets the row of page 7. It must happen before relayout(), which builds the
    // layout from the row page and may then change the current page.
    d->currentRowPage = d->currentPage;
    d->relayout();
    if (!zrIsContinuous(mode))
        verticalScrollBar()->setValue(0);
    else
        d->setCurrentRow(d->currentRowPage);
    Q_EMIT displayModeChanged();
}

bool ZRPDFView::autoScales() const
{
    return d->autoScales;
}

// Turning it off keeps the scale last fitted, because relayout() then goes on with the stored
// factor; turning it on replaces that factor with the fitted one. The setting is written even when
// the value is unchanged.
void ZRPDFView::setAutoScales(bool autoScales)
{
    const bool changed = autoScales != d->autoScales;
    d->autoScales = autoScales;
    if (d->didInit)
        d->settings.setAutoScales(autoScales);
    if (!changed)
        return;
    d->relayout();
    Q_EMIT autoScalesChanged();
}

double ZRPDFView::scaleFactor() const
{
    return d->scaleFactor;
}

void ZRPDFView::setScaleFactor(double scale)
{
    const double clamped = std::clamp(scale, ZRPageLayout::minScale, ZRPageLayout::maxScale);
    // Fitting must be off before the new factor is stored, or relayout() would replace it with the
    // fitted scale. It comes before the equality test so that choosing the scale already shown
    // still ends the fitting.
    if (d->autoScales)
        setAutoScales(false);
    if (qFuzzyCompare(clamped, d->scaleFactor))
        return;
    d->scaleFactor = clamped;
    d->relayout();
    Q_EMIT scaleFactorChanged();
}

// Zooming in multiplies by the step that zooming out divides by, so one of each returns to the
// same scale unless a limit was hit in between.
void ZRPDFView::zoomIn()
{
    setScaleFactor(d->scaleFactor * zoomStep);
}

void ZRPDFView::zoomOut()
{
    setScaleFactor(d->scaleFactor / zoomStep);
}

void ZRPDFView::setActualSize()
{
    setAutoScales(false);
    setScaleFactor(1.0);
}

bool ZRPDFView::controlsHUDEnabled() const
{
    return d->settings.controlsHUDEnabled();
}

void ZRPDFView::toggleControlsHUD()
{
    d->settings.setControlsHUDEnabled(!d->settings.controlsHUDEnabled());
    // The setting is changed first, so that the controller reads the new value when it updates its
    // controls. Without a controller only the setting changes.
    if (d->viewController) {
        if (ZRPDFController *controller = d->viewController->pdfController())
            controller->updatePDFControlsVisibility();
    }
}

int ZRPDFView::currentPage() const
{
    return d->currentPage;
}

int ZRPDFView::currentPageIndex() const
{
    return d->currentPageIndex;
}

void ZRPDFView::setCurrentPageIndex(int index)
{
    d->currentPageIndex = index;
}

void ZRPDFView::goToPage(int index)
{
    d->setCurrentRow(index);
}

std::optional<int> ZRPDFView::pageForPoint(QPoint viewportPoint, bool nearest) const
{
    return d->layout.pageAt(QPointF(viewportPoint) + d->documentOffset(), nearest);
}

QPointF ZRPDFView::convertToPage(int page, QPointF viewportPoint) const
{
    return d->layout.viewToPage(page, viewportPoint + d->documentOffset());
}

QRectF ZRPDFView::convertFromPage(int page, const QRectF &pageRect) const
{
    return d->layout.pageToView(page, pageRect).translated(-d->documentOffset());
}

QRectF ZRPDFView::pageRectInViewport(int page) const
{
    const QRectF rect = d->layout.pageRect(page);
    return rect.isNull() ? rect : rect.translated(-d->documentOffset());
}

QString ZRPDFView::selectionText() const
{
    if (!d->selection)
        return {};
    return zqCollapsingWhitespace(d->selection->read.text);
}

// A mouse press already creates a selection with no text, so its existence alone is not enough;
// this turns true when the renderer has returned some text.
bool ZRPDFView::hasSelection() const
{
    return d->selection && !d->selection->read.text.isEmpty();
}

void ZRPDFView::clearSelection()
{
    if (!d->selection)
        return;
    d->selection.reset();
    viewport()->update();
    Q_EMIT selectionChanged();
}

// Starts an asynchronous read. While the drag stays on one page the previous text and boxes are
// kept until the answer arrives, so the marking does not flicker; a different page starts empty.
// Calls before the document is ready or for a page out of range do nothing.
void ZRPDFView::selectText(int page, QPointF from, QPointF to)
{
    if (!isDocumentReady() || page < 0 || page >= d->pages.size())
        return;
    if (!d->selection || d->selection->page != page)
        d->selection = ZRPDFViewPrivate::Selection{page, from, to, {}};
    d->selection->from = from;
    d->selection->to = to;
    d->renderer->select(page, from, to);
}

// With a needle, the old highlights stay on screen until textFound brings the new ones. With only
// blanks, or before the document is ready, they are cleared at once, and the signal is sent only
// if there were any.
void ZRPDFView::updateSearchHighlights()
{
    const QString needle = d->searchText.trimmed();
    if (!isDocumentReady() || needle.isEmpty()) {
        d->highlightedNeedle.clear();
        if (!d->highlights.isEmpty()) {
            d->highlights.clear();
            viewport()->update();
            Q_EMIT searchHighlightsChanged();
        }
        return;
    }
    d->highlightedNeedle = needle;
    d->renderer->find(needle);
}

const QList<ZRTextHit> &ZRPDFView::searchHighlights() const
{
    return d->highlights;
}

QColor ZRPDFView::searchHighlightColor()
{
    return QColor::fromRgbF(1.0f, 0.896f, 0.0f, 1.0f);
}

// True when each page in view has a raster of exactly the wanted size, and also when no page is in
// view. A visible page that could not be rendered keeps it false.
bool ZRPDFView::visiblePagesAreSharp() const
{
    if (!isDocumentReady())
        return false;
    const QRectF visible(d->documentOffset(), QSizeF(viewport()->size()));
    for (int page : d->layout.laidOutPages()) {
        if (!d->layout.pageRect(page).intersects(visible))
            continue;
        const QImage raster = d->cache.contains(page) ? d->cache.raster(page) : QImage();
        if (raster.isNull() || raster.size() != d->pixelSizeFor(page))
            return false;
    }
    return true;
}

void ZRPDFView::setViewController(ZRPDFDetailViewController *controller)
{
    d->viewController = controller;
}

ZRPDFDetailViewController *ZRPDFView::viewController() const
{
    return d->viewController;
}

void ZRPDFView::setSearchText(const QString &text)
{
    if (d->searchText == text)
        return;
    d->searchText = text;
    updateSearchHighlights();
}

const QString &ZRPDFView::searchText() const
{
    return d->searchText;
}

void ZRPDFView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    if (d->state != ZRPDFViewPrivate::State::ready)
        return;
    const QPointF offset = d->documentOffset();
    const QRectF visible(offset, QSizeF(viewport()->size()));
    const double ratio = devicePixelRatioF();
    for (int page : d->layout.laidOutPages()) {
        const QRectF rect = d->layout.pageRect(page);
        if (!rect.intersects(visible))
            continue;
        const QRectF target = rect.translated(-offset);
        painter.fillRect(target.translated(1, 2), QColor(0, 0, 0, 50));
        QImage raster = d->cache.contains(page) ? d->cache.raster(page) : QImage();
        if (raster.isNull()) {
            // The placeholder until the worker brings the page: white paper, nothing on it yet.
            painter.fillRect(target, Qt::white);
            continue;
        }
        // Drawn pixel for pixel only at a whole coordinate, as a fractional one would blur it. The
        // ratio makes a raster 1200 wide cover 600 units on a screen of ratio 2; it is set on this
        // local copy and leaves the cached image as it was.
        if (raster.size() == d->pixelSizeFor(page) && target.topLeft() == target.topLeft().toPoint()) {
            raster.setDevicePixelRatio(ratio);
            painter.drawImage(target.topLeft(), raster);
        } else {
            // An older raster scaled while the sharp one is made.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, raster);
        }
    }
    // Search highlights under the selection, both multiplied so the text stays readable.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const ZRTextHit &hit : std::as_const(d->highlights)) {
        // Hits cover the whole document, but single-row modes lay out only some pages; the others
        // have a null rectangle and are skipped.
        if (d->layout.pageRect(hit.page).isNull())
            continue;
        for (const QRectF &box : hit.boxes)
            painter.fillRect(d->layout.pageToView(hit.page, box).translated(-offset), searchHighlightColor());
    }
    if (d->selection && !d->layout.pageRect(d->selection->page).isNull()) {
        // Lightened because multiplying darkens: over white paper the colour appears as it is,
        // while black text stays black and needs the contrast.
        const QColor selected = palette().color(QPalette::Highlight).lighter(150);
        for (const QRectF &box : std::as_const(d->selection->read.boxes))
            painter.fillRect(d->layout.pageToView(d->selection->page, box).translated(-offset), selected);
    }
}

void ZRPDFView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->relayout();
}

// The deltas are not needed, because painting reads the position from the scroll bars and redraws
// the whole viewport. This also runs from inside relayout() whenever that moves a bar.
void ZRPDFView::scrollContentsBy(int, int)
{
    viewport()->update();
    d->followCurrentPage();
    d->scheduleRenders();
    Q_EMIT pagesMoved();
}

void ZRPDFView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !isDocumentReady()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const std::optional<int> page = pageForPoint(event->position().toPoint(), false);
    // A click on the gap between pages ends here, so it only clears the selection. On a page, the
    // press stores an empty selection as the start of a drag.
    clearSelection();
    if (!page)
        return;
    const QPointF at = convertToPage(*page, event->position());
    d->selection = ZRPDFViewPrivate::Selection{*page, at, at, {}};
    d->selecting = true;
}

void ZRPDFView::mouseMoveEvent(QMouseEvent *event)
{
    // Emitted ahead of the early return, so listeners hear of moves during a selection drag as
    // well.
    Q_EMIT pointerMoved();
    if (d->selecting && d->selection) {
        // A drag selects within the page it started on.
        selectText(d->selection->page,
                   d->selection->from,
                   convertToPage(d->selection->page, event->position()));
        return;
    }
    const std::optional<int> page = pageForPoint(event->position().toPoint(), false);
    const bool overButton = d->viewController && d->viewController->isPointerInsideOfButton() > 0;
    // A found-value button wins over the page below it; text selection is offered over a page, and
    // the arrow is left for the background.
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : page ? Qt::IBeamCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ZRPDFView::mouseReleaseEvent(QMouseEvent *event)
{
    d->selecting = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ZRPDFView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    // The single-page modes turn the page when the wheel goes past the row's end.
    if (!zrIsContinuous(d->displayMode) && isDocumentReady()) {
        QScrollBar *bar = verticalScrollBar();
        const int delta = event->angleDelta().y();
        // When the whole row fits, value, minimum and maximum are all 0, so each wheel event turns
        // the page. On the last row there is no next one, and the event is still accepted so that
        // it does not scroll a parent.
        if (delta < 0 && bar->value() >= bar->maximum()) {
            if (std::optional<int> next = d->layout.nextRowStart(d->currentRowPage))
                d->setCurrentRow(*next);
            event->accept();
            return;
        }
        if (delta > 0 && bar->value() <= bar->minimum()) {
            if (std::optional<int> previous = d->layout.previousRowStart(d->currentRowPage)) {
                d->setCurrentRow(*previous);
                // Going backwards arrives at the bottom of the previous row, so reading goes on
                // upwards. It has to follow setCurrentRow(), which scrolls to the top.
                bar->setValue(bar->maximum());
            }
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ZRPDFView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && hasSelection()) {
        // Copies the text as it was read, line breaks included, whereas selectionText() collapses
        // the whitespace.
        QGuiApplication::clipboard()->setText(d->selection->read.text);
        return;
    }
    if (event->matches(QKeySequence::ZoomIn)) {
        zoomIn();
        return;
    }
    if (event->matches(QKeySequence::ZoomOut)) {
        zoomOut();
        return;
    }
    if (!zrIsContinuous(d->displayMode) && isDocumentReady()) {
        if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Right) {
            if (std::optional<int> next = d->layout.nextRowStart(d->currentRowPage))
                d->setCurrentRow(*next);
            // The key counts as handled even on the last row; otherwise the scroll area would
            // scroll with it. In continuous modes this block is skipped and the scroll area
            // handles these keys.
            return;
        }
        if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Left) {
            if (std::optional<int> previous = d->layout.previousRowStart(d->currentRowPage))
                d->setCurrentRow(*previous);
            return;
        }
    }
    if (event->key() == Qt::Key_Home && isDocumentReady()) {
        d->setCurrentRow(0);
        return;
    }
    if (event->key() == Qt::Key_End && isDocumentReady()) {
        d->setCurrentRow(int(d->pages.size()) - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ZRPDFView::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint at = viewport()->mapFrom(this, event->pos());
    // A null menu means there is nothing to show at this point. Otherwise exec() blocks until the
    // menu closes, and the pointer deletes it afterwards.
    std::unique_ptr<QMenu> menu = menuForPosition(at);
    if (menu)
        menu->exec(event->globalPos());
}

void ZRPDFView::enterEvent(QEnterEvent *event)
{
    QAbstractScrollArea::enterEvent(event);
    d->setPointerInside(true);
}

void ZRPDFView::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    d->setPointerInside(false);
    Q_EMIT pointerLeft();
}

bool ZRPDFView::viewportEvent(QEvent *event)
{
    // A screen of another pixel ratio needs rasters of another size.
    if (event->type() == QEvent::ScreenChangeInternal) {
        d->scheduleRenders();
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Registered with the window's action router only while shown; hideEvent() takes the view out
// again, so a hidden view is not left behind as a target.
void ZRPDFView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (QWidget *top = window())
        ZRActionRouter::forWindow(top)->addSupplementalTarget(this);
}

void ZRPDFView::hideEvent(QHideEvent *event)
{
    if (QWidget *top = window())
        ZRActionRouter::forWindow(top)->removeSupplementalTarget(this);
    QAbstractScrollArea::hideEvent(event);
}
