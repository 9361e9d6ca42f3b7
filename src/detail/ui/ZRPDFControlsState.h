// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ZRPDFDisplayMode.h"
#include "detail/ui/ZRPDFView.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

// What the PDF view's control bar shows, mirrored from the view, and the choices it sends back: the
// display mode, fitting, whether the bar is shown, and the document's lock, which hides the page menu.
// The bar fades out two seconds after the last activity. Owned by the PDF controller; main thread.
class ZRPDFControlsState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isVisible READ isVisible WRITE setVisible NOTIFY visibleChanged)

public:
    static constexpr int hideDelayMs = 2000;

    explicit ZRPDFControlsState(QObject *parent = nullptr);

    ZRPDFDisplayMode displayMode() const { return m_displayMode; }

    void setDisplayMode(ZRPDFDisplayMode mode);

    bool autoScales() const { return m_autoScales; }

    void setAutoScales(bool autoScales);

    bool isVisible() const { return m_isVisible; }

    void setVisible(bool visible);

    bool isLocked() const { return m_isLocked; }

    bool isHideTimerActive() const { return m_hideTimer.isActive(); }

    void setPdfView(ZRPDFView *view) { m_pdfView = view; }

    ZRPDFView *pdfView() const { return m_pdfView; }

    // Takes mode, fitting and lock from the view; nothing without a view.
    void updateFromPDFView();
    // Sends what changed to the view (the mode also asks for the found values to be laid out again),
    // then restarts the hide timer; nothing without a view.
    void applyToPDFView();
    // Opens the page menu over the bar, keeping the bar while it is open.
    void showPDFMenu();
    void restartHideTimer();

    void stopHideTimer() { m_hideTimer.stop(); }

    // At once, without fading first.
    void hide();

    // The bar's buttons.
    void zoomOut();
    void actualSize();
    void zoomIn();
    void toggleZoomToFit();
    void chooseDisplayMode(ZRPDFDisplayMode mode);

Q_SIGNALS:
    void changed();
    void visibleChanged(bool visible);

private:
    ZRPDFDisplayMode m_displayMode = ZRPDFDisplayMode::singlePage;
    bool m_autoScales = false;
    bool m_isVisible = false;
    bool m_isLocked = false;
    QTimer m_hideTimer;
    QPointer<ZRPDFView> m_pdfView;
};
