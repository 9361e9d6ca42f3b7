// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFControlsState.h"

#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "model/DocumentSchema.h"

#include <QCursor>
#include <QMenu>

// Keeps the control bar's mode, fitting, lock and visibility, and passes them between the bar and
// the PDF view. updateFromPDFView copies from the view, while a choice on the bar is stored first
// and then sent by applyToPDFView. The setters signal only real changes, which keeps the two
// directions from answering each other endlessly. Button actions restart a single-shot timer that
// hides the bar when it runs out. The view is held weakly and has to be set before choices reach
// it.
ZRPDFControlsState::ZRPDFControlsState(QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(hideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setVisible(false); });
}

void ZRPDFControlsState::setDisplayMode(ZRPDFDisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    // Stored before the signal, because the overlay reads the new value back while handling it.
    // The view is not touched until applyToPDFView.
    m_displayMode = mode;
    Q_EMIT changed();
}

void ZRPDFControlsState::setAutoScales(bool autoScales)
{
    if (autoScales == m_autoScales)
        return;
    m_autoScales = autoScales;
    Q_EMIT changed();
}

void ZRPDFControlsState::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    Q_EMIT visibleChanged(visible);
}

void ZRPDFControlsState::updateFromPDFView()
{
    if (!m_pdfView)
        return;
    // Without a controller or a document the state counts as unlocked.
    bool locked = false;
    if (ZRPDFDetailViewController *controller = m_pdfView->viewController()) {
        if (const std::optional<DocumentSchema> document = controller->document())
            locked = document->zqIsLocked();
    }
    // Compared before the three fields are overwritten, then announced once, so a listener never
    // sees a mix of old and new values.
    const bool changedAny = m_displayMode != m_pdfView->displayMode()
                            || m_autoScales != m_pdfView->autoScales() || m_isLocked != locked;
    m_displayMode = m_pdfView->displayMode();
    m_autoScales = m_pdfView->autoScales();
    m_isLocked = locked;
    if (changedAny)
        Q_EMIT changed();
}

void ZRPDFControlsState::applyToPDFView()
{
    if (!m_pdfView)
        return;
    if (m_pdfView->displayMode() != m_displayMode) {
        m_pdfView->setDisplayMode(m_displayMode);
        // Only a change of mode asks for a render; a change of fitting alone does not.
        if (ZRPDFDetailViewController *controller = m_pdfView->viewController()) {
            if (ZRPDFController *pdfController = controller->pdfController())
                pdfController->requestRender();
        }
    }
    if (m_pdfView->autoScales() != m_autoScales)
        m_pdfView->setAutoScales(m_autoScales);
    restartHideTimer();
}

void ZRPDFControlsState::showPDFMenu()
{
    if (!m_pdfView)
        return;
    // exec runs its own event loop, in which the timer would still fire and hide the bar under the
    // open menu.
    m_hideTimer.stop();
    setVisible(true);
    const QRect visible = m_pdfView->viewport()->rect();
    // The menu acts on the page at the middle of the visible area, which is made the current page
    // first; page 0 stands in when none is found.
    const std::optional<int> page = m_pdfView->pageForPoint(visible.center(), true);
    m_pdfView->setCurrentPageIndex(page.value_or(0));
    if (std::unique_ptr<QMenu> menu = m_pdfView->pageMenu(true))
        menu->exec(QCursor::pos());
    restartHideTimer();
}

void ZRPDFControlsState::restartHideTimer()
{
    // Starting a running timer begins its interval anew: starts at 0 and 1500 ms hide the bar at
    // 3500 ms.
    m_hideTimer.start();
}

// Skips the remaining delay, but the overlay still runs its usual fade on visibleChanged.
void ZRPDFControlsState::hide()
{
    m_hideTimer.stop();
    setVisible(false);
}

void ZRPDFControlsState::zoomOut()
{
    if (m_pdfView)
        m_pdfView->zoomOut();
    restartHideTimer();
}

void ZRPDFControlsState::actualSize()
{
    if (m_pdfView)
        m_pdfView->setActualSize();
    // Fitting would override a fixed scale, so the state drops it and the bar's fit button is
    // unchecked through changed.
    setAutoScales(false);
    restartHideTimer();
}

void ZRPDFControlsState::zoomIn()
{
    if (m_pdfView)
        m_pdfView->zoomIn();
    restartHideTimer();
}

void ZRPDFControlsState::toggleZoomToFit()
{
    setAutoScales(!m_autoScales);
    applyToPDFView();
}

void ZRPDFControlsState::chooseDisplayMode(ZRPDFDisplayMode mode)
{
    // Picking the active mode emits nothing here, yet the call below still counts as activity and
    // restarts the timer.
    setDisplayMode(mode);
    applyToPDFView();
}
