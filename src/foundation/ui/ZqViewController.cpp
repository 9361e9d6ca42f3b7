// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqViewController.h"

#include "foundation/ZqLogger.h"

#include <QEvent>

using namespace Qt::StringLiterals;

// Turns the show and hide events of the controller's view into a small state machine.
// viewDidLoad() starts watching the view, eventFilter() translates its events into appear and
// disappear calls, and these consult and move m_viewState, which decides whether the setup and
// cleanup hooks run. Teardown closes a visible phase that is still open and stops watching the
// view.
ZqViewController::ZqViewController(QObject *parent)
    : ZqViewControllerBase(parent)
{
}

ZqViewController::~ZqViewController()
{
    // Virtual calls made from here no longer reach subclass overrides. For a controller made with
    // create() the teardown has already run by now and this call does nothing.
    runTeardownOnce();
}

void ZqViewController::viewWillAppear()
{
    switch (m_viewState) {
    case ZqViewState::initial:
        // The state moves on before the hook runs, so a nested viewWillAppear() from
        // setupViewController() takes the default branch and does not set up twice.
        m_viewState = ZqViewState::loaded;
        setupViewController();
        baseViewWillAppear();
        break;
    case ZqViewState::invalidated:
        break;
    default:
        baseViewWillAppear();
        break;
    }
}

void ZqViewController::viewDidAppear()
{
    switch (m_viewState) {
    case ZqViewState::loaded:
    case ZqViewState::hidden:
        baseViewDidAppear();
        // Set before setupViewVisible(): if that hook hides the view, viewWillDisappear() already
        // sees visible and runs the matching cleanup.
        m_viewState = ZqViewState::visible;
        setupViewVisible();
        break;
    case ZqViewState::initial:
    case ZqViewState::visible:
        zqLogWarning(u"#zqvc "_s + description() + u" viewDidAppear unexpected state="_s
                     + zqViewStateText(m_viewState));
        break;
    case ZqViewState::invalidated:
        break;
    }
}

void ZqViewController::viewWillDisappear()
{
    if (m_viewState == ZqViewState::visible) {
        cleanupViewVisible();
        m_viewState = ZqViewState::hidden;
    }
    baseViewWillDisappear();
}

void ZqViewController::teardownBeforeDestruction()
{
    if (m_viewState == ZqViewState::visible) {
        zqLogWarning(u"#zqvc "_s + description() + u" #deinit while still visible - calling cleanup"_s);
        cleanupViewVisible();
        m_viewState = ZqViewState::hidden;
    }
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    ZqViewControllerBase::teardownBeforeDestruction();
}

bool ZqViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous events come from the window system, for example when the user minimises the
    // window; they leave the state as it is.
    if (watched == m_watchedView && m_followsViewVisibility && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            // One show event runs both steps: a first show goes from initial through loaded to
            // visible, a later one from hidden straight to visible.
            viewWillAppear();
            viewDidAppear();
        } else if (event->type() == QEvent::Hide) {
            viewWillDisappear();
        }
    }
    return ZqViewControllerBase::eventFilter(watched, event);
}

void ZqViewController::viewDidLoad()
{
    m_watchedView = view();
    m_watchedView->installEventFilter(this);
}
