// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZRLibraryStartupOverlay.h"

#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ui/ZqICloudDownloadViewController.h"
#include "library/ui/ZqOverlayViewController.h"
#include "library/ui/ZqUnlockViewController.h"

#include <QEvent>
#include <QWidget>

// Lays a view over the covered widget, swaps controllers in it while the library opens and removes
// it in finishLoading(). The loading page, the password form and the download view all go through
// show(), so one replaces another. A null m_overlay marks the end of loading: a controller shown
// later is deleted at once, and a second finishLoading() only logs. A null library is accepted;
// the overlay then registers with none.
ZRLibraryStartupOverlay::ZRLibraryStartupOverlay(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                 QWidget *covered)
    : ZRLibraryStartupHost(covered)
    , m_covered(covered)
{
    m_overlay = new ZqView(covered);
    m_overlay->setObjectName(QStringLiteral("loadingOverlay"));
    m_overlay->setAutoFillBackground(true);
    m_overlay->setGeometry(covered->rect());
    covered->installEventFilter(this);
    show(new ZqOverlayViewController);
    m_overlay->raise();
    m_overlay->show();
    if (library)
        library->setStartupHost(this);
}

ZRLibraryStartupOverlay::~ZRLibraryStartupOverlay() = default;

ZqViewControllerBase *ZRLibraryStartupOverlay::currentController() const
{
    return m_overlay ? m_overlay->viewController() : nullptr;
}

void ZRLibraryStartupOverlay::show(ZqViewControllerBase *controller)
{
    if (!m_overlay) {
        delete controller;
        return;
    }
    // The overlay view owns the controller and drops the one it showed before.
    m_overlay->setViewController(controller);
    controller->view()->setFocus(Qt::OtherFocusReason);
}

void ZRLibraryStartupOverlay::showUnlock(std::shared_ptr<ZqUnlockSession> session)
{
    show(new ZqUnlockViewController(std::move(session)));
}

void ZRLibraryStartupOverlay::showICloudDownload(std::shared_ptr<ZqICloudDownload> download)
{
    show(new ZqICloudDownloadViewController(std::move(download)));
}

void ZRLibraryStartupOverlay::finishLoading()
{
    if (!m_overlay) {
        zqLogInfo(QStringLiteral("#startup loading already finished"));
        return;
    }
    zqLogInfo(QStringLiteral("#startup finishLoading, removing the overlay"));
    m_overlay->hide();
    m_overlay->deleteLater();
    // deleteLater() destroys the view only once control is back in the event loop, so the pointer
    // would stay set until then. Clearing it before the signal lets listeners already find
    // overlayView() null.
    m_overlay.clear();
    Q_EMIT loadingFinished();
}

void ZRLibraryStartupOverlay::closeWindow()
{
    if (m_covered)
        m_covered->window()->close();
}

void ZRLibraryStartupOverlay::endEditing()
{
    if (!m_covered)
        return;
    // A field that loses the focus hands its value to its record.
    if (QWidget *focused = m_covered->window()->focusWidget())
        focused->clearFocus();
}

bool ZRLibraryStartupOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay is placed by hand and not by a layout, so it has to follow each resize of the
    // covered widget. The event itself is still passed on.
    if (watched == m_covered && m_overlay && event->type() == QEvent::Resize)
        m_overlay->setGeometry(m_covered->rect());
    return ZRLibraryStartupHost::eventFilter(watched, event);
}
