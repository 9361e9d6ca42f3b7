// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPDFDisplayMode.h"
#include "detail/ZRPageRenderer.h"
#include "foundation/ui/ZRActionTarget.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSettings;
class ZRPDFDetailViewController;
class ZRPDFViewPrivate;

// The detail pane's view of a document's pages: our own viewer over MuPDF rasters, drawn off the main
// thread page by page (a grey placeholder until a page is ready, sharp at the screen's pixel ratio). It
// offers the four display modes, fitting, actual size and zoom, text selection, the highlights of the
// library's search text, and the context menu that turns a selection or a found value into document
// fields. Display mode and fitting are restored from the user defaults without writing them, and written
// on every later change. Its actions ("setPDFDisplayModeSingle:", ...) reach it through the window's
// action router while it is shown there. Main thread.
class ZRPDFView : public QAbstractScrollArea, public ZRActionTarget
{
    Q_OBJECT

public:
    static constexpr double zoomStep = 1.25;

    // defaults: the user defaults the view settings live in (null: nothing is stored).
    explicit ZRPDFView(QSettings *defaults, QWidget *parent = nullptr);
    ~ZRPDFView() override;

    // The bytes of the document's file (a PDF or a picture); empty shows nothing. The pages appear once
    // the worker has read them (documentLaidOut()).
    void setDocumentData(const QByteArray &bytes);
    bool hasDocument() const;
    // The pages are known and laid out.
    bool isDocumentReady() const;
    // The bytes were given but are no readable PDF or picture.
    bool documentFailed() const;
    int pageCount() const;

    ZRPDFDisplayMode displayMode() const;
    void setDisplayMode(ZRPDFDisplayMode mode);
    bool autoScales() const;
    void setAutoScales(bool autoScales);
    // Logical pixels per point.
    double scaleFactor() const;
    void setScaleFactor(double scale);
    void zoomIn();
    void zoomOut();
    void setActualSize();
    // The control bar's switch, kept in the same user defaults; toggling tells the PDF controller.
    bool controlsHUDEnabled() const;
    void toggleControlsHUD();

    // The page in the middle of the viewport, and the page the page menu acts on.
    int currentPage() const;
    int currentPageIndex() const;
    void setCurrentPageIndex(int index);
    void goToPage(int index);

    // The page under a point of the viewport; with nearest, the closest page beside them.
    std::optional<int> pageForPoint(QPoint viewportPoint, bool nearest) const;
    // Between a page's own space and viewport coordinates (for the found-value overlays).
    QPointF convertToPage(int page, QPointF viewportPoint) const;
    QRectF convertFromPage(int page, const QRectF &pageRect) const;
    QRectF pageRectInViewport(int page) const;

    // The selected text with its whitespace collapsed to single blanks; empty without a selection.
    QString selectionText() const;
    bool hasSelection() const;
    void clearSelection();
    // Selects the text between two points of one page (page space), as a drag does.
    void selectText(int page, QPointF from, QPointF to);

    // Highlights every occurrence of the search text, or clears them without one.
    void updateSearchHighlights();
    const QList<ZRTextHit> &searchHighlights() const;
    static QColor searchHighlightColor();

    // Whether every page in view is drawn at the resolution the screen needs.
    bool visiblePagesAreSharp() const;

    void setViewController(ZRPDFDetailViewController *controller);
    ZRPDFDetailViewController *viewController() const;
    // The library's search text, handed in by the controller whenever it changes; highlighted at once.
    void setSearchText(const QString &text);
    const QString &searchText() const;

    // The menu of page operations (rotate, append, remove, move) for currentPageIndex(). withImages:
    // icons on its items, as the control bar shows them.
    std::unique_ptr<QMenu> pageMenu(bool withImages);

    // The context menu for a point of the viewport, owned by the caller.
    std::unique_ptr<QMenu> menuForPosition(QPoint viewportPoint);

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

Q_SIGNALS:
    void documentLaidOut();
    void pageDrawn(int page);
    void currentPageChanged(int page);
    void displayModeChanged();
    void autoScalesChanged();
    void scaleFactorChanged();
    void selectionChanged();
    void searchHighlightsChanged();
    void pointerMoved();
    void pointerLeft();
    // The layout moved the pages: overlays laid over them must follow.
    void pagesMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class ZRPDFViewPrivate;
    std::unique_ptr<ZRPDFViewPrivate> d;
};
