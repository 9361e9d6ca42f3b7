// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/VueAppWindowController.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ZqOperationQueue.h"
#include "library/LibraryState.h"
#include "library/ZRLibraryRecords.h"
#include "web/ui/VueBaseViewController.h"

#include <QLabel>
#include <QSettings>
#include <QStackedLayout>

using namespace Qt::StringLiterals;

// Starts with a label in a stacked layout and swaps in a web-app controller's view whenever the
// start-up sync notification arrives. The library's state signal drives the other end: it runs
// prepareClose() and closes the window. The observer object doubles as the mark that the window is
// still live, since prepareClose() resets it and returns early when it is gone. The library must
// not be null here, as its signal is connected at once.
VueAppWindowController::VueAppWindowController(const std::shared_ptr<ZRLibraryRecords> &library,
                                               QSettings *defaults,
                                               QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_library(library)
    , m_defaults(defaults)
    , m_observers(std::make_unique<ZqNotificationObserver>(u"vue-window"_s))
{
    setWindowTitle(zqLocalized(u"webapp.windowTitle"_s));
    resize(1100, 760);
    m_stack = new QStackedLayout(this);
    m_pleaseWait = new QLabel(zqLocalized(u"webapp.pleaseWait"_s), this);
    m_pleaseWait->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_pleaseWait);
    // The window belongs to its library: it goes as the library begins to close, before its context does.
    connect(library.get(), &ZRLibraryRecords::libraryStateChanged, this, [this](int state) {
        // Both states are heeded, so a library that goes straight to closed also takes the window
        // along. When closed follows closing, prepareClose() finds its work done.
        if (state == int(LibraryState::closing) || state == int(LibraryState::closed)) {
            prepareClose();
            close();
        }
    });
    const QPointer<VueAppWindowController> weakSelf(this);
    m_observers->addObserver(zq_didFinishStartupSync,
                             &ZqOperationQueue::mainQueue(),
                             [weakSelf](const ZqNotification &) {
                                 // The callback holds the window only weakly and does nothing once
                                 // it has been destroyed.
                                 if (weakSelf)
                                     weakSelf->showWebApp();
                             });
}

VueAppWindowController::~VueAppWindowController()
{
    prepareClose();
    zqLogInfo(u"#vue-win #deinit"_s);
}

void VueAppWindowController::showWebApp()
{
    if (m_pleaseWait)
        m_pleaseWait->hide();
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    if (!library) {
        zqLogError(u"VueAppWindowController: library is not ZRLibraryRecords"_s);
        return;
    }
    // The old controller is kept until the new view is current, so the stack does not fall back to
    // another page in between. On the first call there is none and the reset below does nothing.
    std::unique_ptr<VueViewController> replaced = std::move(m_vueViewController);
    m_vueViewController.reset(ZqViewControllerBase::create<VueViewController>(library, m_defaults.data()));
    m_stack->addWidget(m_vueViewController->view());
    m_stack->setCurrentWidget(m_vueViewController->view());
    // The web view it replaces is cleaned up as its controller goes.
    replaced.reset();
}

void VueAppWindowController::prepareClose()
{
    if (!m_observers)
        return;
    zqLogInfo(u"#vue-win prepareClose"_s);
    // Observers go before the controller; otherwise a sync finishing in between could put a new
    // web view into a window that is closing.
    m_observers->removeObservers();
    m_observers.reset();
    m_vueViewController.reset();
}

VueViewController *VueAppWindowController::vueViewController() const
{
    // Null until the first showWebApp() that finds the library alive, and again after
    // prepareClose() has released the controller.
    return m_vueViewController.get();
}

bool VueAppWindowController::isShowingPleaseWait() const
{
    return m_pleaseWait && m_stack->currentWidget() == m_pleaseWait;
}
