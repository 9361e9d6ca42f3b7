// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPDFViewSettings.h"
#include "detail/ZRPageLayout.h"
#include "detail/ZRPageRenderer.h"
#include "detail/ZRRasterCache.h"
#include "detail/ui/ZRPDFView.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class ZRPDFDetailViewController;

class ZRPDFViewPrivate
{
public:
    enum class State { empty, opening, ready, failed };

    struct Selection {
        int page = -1;
        QPointF from;
        QPointF to;
        PdfTextSelection read;
    };

    ZRPDFViewPrivate(ZRPDFView *view, QSettings *defaults);

    // Lays the pages out again for the current mode, scale and viewport, keeping the page point that was
    // at the viewport's centre there.
    void relayout();
    void updateScrollBars();
    // The pages in view, most central first, with the pixel size each needs now.
    QList<ZRRenderRequest> wantedPages() const;
    void scheduleRenders();
    QSize pixelSizeFor(int page) const;
    QPointF documentOffset() const;
    void followCurrentPage();
    void setCurrentRow(int page);
    void setPointerInside(bool inside);
    void requestOverlayRender();

    void opened(quint64 generation, const QList<ZRPageGeometry> &pages);
    void pageRendered(int page, const QImage &raster);

    ZRPDFView *q;
    ZRPDFViewSettings settings;
    bool didInit = false;
    ZRPageRenderer *renderer = nullptr;
    quint64 generation = 0;
    State state = State::empty;
    QList<ZRPageGeometry> pages;
    ZRPDFDisplayMode displayMode = ZRPDFDisplayMode::singlePage;
    bool autoScales = false;
    double scaleFactor = 1;
    ZRPageLayout layout;
    int currentRowPage = 0; // the page whose row the single-page modes show
    int currentPage = 0;
    int currentPageIndex = 0;
    ZRRasterCache cache;
    QHash<int, QSize> pending; // pages asked for, at the size asked
    QSet<int> failedPages;
    std::optional<Selection> selection;
    bool selecting = false;
    QList<ZRTextHit> highlights;
    QString highlightedNeedle;
    QPointer<ZRPDFDetailViewController> viewController;
    QString searchText;
};
