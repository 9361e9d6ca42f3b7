// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/VueBaseViewController.h"

#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "library/ZRLibraryRecords.h"
#include "model/ZqDevice.h"
#include "web/AppRESTHandler.h"
#include "web/BridgeEventRecords.h"
#include "web/BridgeValueCoding.h"
#include "web/PluginBridge.h"
#include "web/PluginEnv.h"
#include "web/PluginTree.h"
#include "web/WebViewBridge.h"
#include "web/ZqPluginManager.h"
#include "web/ui/VueBaseViewControllerPrivate.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the web view in loadView(), then in viewDidLoad() installs plug-ins and the record
// observer before the start page is loaded. Plug-ins reach the controller through one shared
// context, which answers with null or an unused route table once the web view is gone. Record
// notifications gather uids in that context and a debounced event tells the page about them.
// performCleanup() undoes this in a fixed order, and the accessors that depend on the web view
// return null from then on.
const QString bundledStartPage = u"app-http://localhost:8080/index.html"_s;

} // namespace

VueControllerContext::VueControllerContext(VueBaseViewController *controller)
    : VueWebContext(controller)
    , m_controller(controller)
{
}

std::shared_ptr<ZRLibraryRecords> VueControllerContext::webLibrary() const
{
    return m_controller ? m_controller->libraryRecords() : nullptr;
}

// Returns a reference, so there must be a table even without a web view. Routes added to the spare
// table are not those the web view's REST handler uses.
AppRESTRouteTable &VueControllerContext::restRoutes()
{
    WebViewController *web = m_controller ? m_controller->webController() : nullptr;
    return web ? web->restHandler().handler() : m_unusedRoutes;
}

WebViewBridge *VueControllerContext::webBridge() const
{
    return m_controller ? m_controller->bridge() : nullptr;
}

VueBaseViewController::VueBaseViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                             QSettings *defaults,
                                             QObject *parent)
    : ZqViewController(parent)
    , d(std::make_unique<VueBaseViewControllerPrivate>())
{
    d->defaults = defaults;
    d->context = new VueControllerContext(this);
    setOwnLibrary(zrOpenLibrary(library));
}

VueBaseViewController::~VueBaseViewController()
{
    // Within this destructor virtual calls reach the overrides of this class at the deepest, as
    // any subclass part is already destroyed.
    runTeardownOnce();
}

void VueBaseViewController::teardownBeforeDestruction()
{
    zqLogDebug(u"#deinit #web "_s + QString::fromLatin1(metaObject()->className()));
    // The web view is released first, while the base class still has everything it owns; its own
    // teardown follows.
    performCleanup();
    ZqViewController::teardownBeforeDestruction();
}

std::optional<QUrl> VueBaseViewController::startURL() const
{
    const bool useLocalhost =
        d->defaults
        && d->defaults->value(QString::fromLatin1(AppSharedUserDefaultsController::webappUseLocalhost))
               .toBool();
    // With the localhost default set only the scheme changes, from app-http to http; host, port
    // 8080 and /index.html stay the same. Missing defaults leave app-http.
    QUrl url(bundledStartPage);
    if (useLocalhost)
        url.setScheme(u"http"_s);
    return url;
}

WebViewController *VueBaseViewController::webController() const
{
    // A guarded pointer, so this also turns null if the container widget from loadView() is
    // deleted together with its child web view.
    return d->web;
}

WebViewBridge *VueBaseViewController::bridge() const
{
    return d->web ? d->web->bridge() : nullptr;
}

ZqPluginManager *VueBaseViewController::plugins() const
{
    return d->web ? &d->web->plugins() : nullptr;
}

ZqChangedUids &VueBaseViewController::changedUids() const
{
    // Lives in the context and not in the web view, so uids can be collected whether or not a web
    // view exists.
    return d->context->changedUids();
}

bool VueBaseViewController::didPerformCleanup() const
{
    return d->didPerformCleanup;
}

std::shared_ptr<ZRLibraryRecords> VueBaseViewController::libraryRecords() const
{
    return zrLibraryRecords(library());
}

ZqNotificationObserver &VueBaseViewController::observers() const
{
    return d->observers;
}

QSettings *VueBaseViewController::defaults() const
{
    return d->defaults;
}

VueWebContext *VueBaseViewController::webContext() const
{
    return d->context;
}

QWidget *VueBaseViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    WebViewController::Options options;
    const std::optional<QUrl> start = startURL();
    // The scheme alone decides: an http address is passed as the development server, anything
    // else, including no address, as the start URL.
    if (start && start->scheme() == u"http"_s)
        options.developmentServer = start;
    else
        options.startUrl = start;
    // The container widget is the parent and owns the web view; the controller only keeps a
    // guarded pointer to it.
    d->web = new WebViewController(std::move(options), view);
    layout->addWidget(d->web);
    return view;
}

void VueBaseViewController::viewDidLoad()
{
    ZqViewController::viewDidLoad();
    // Must come before the load, so that the page's first commands and requests find their
    // plug-ins registered.
    setupWebView();
    if (d->web)
        d->web->loadStartPage();
}

void VueBaseViewController::setupWebView()
{
    zqLogDebug(u"#web setupWebView-base"_s);
    // Without a web view neither the plug-ins nor the record observer are installed.
    ZqPluginManager *manager = plugins();
    if (!manager)
        return;
    manager->setupPlugin(std::make_shared<PluginBridge>(d->context));
    manager->setupPlugin(std::make_shared<PluginEnv>(d->context));
    manager->setupPlugin(std::make_shared<PluginTree>(d->context));

    const QPointer<VueBaseViewController> weakSelf(this);
    d->observers.addObserver(zq_didUpdateRecords,
                             &ZqOperationQueue::mainQueue(),
                             [weakSelf](const ZqNotification &notification) {
                                 if (!weakSelf)
                                     return;
                                 // A notification without uids yields an invalid variant, whose
                                 // type does not match either, so it is ignored like one of a
                                 // wrong type.
                                 const QVariant uids = notification.userInfo.value(u"uids"_s);
                                 if (uids.metaType() != QMetaType::fromType<QStringList>())
                                     return;
                                 const QStringList list = uids.toStringList();
                                 zqLogInfo(u"#web NeedUpdateContent: "_s + list.join(u", "_s));
                                 // Stored before the event is scheduled, so the uids are there
                                 // when the page hears of them; the event itself carries none.
                                 // Changes at 0, 0.05 and 0.08 s lead to one event at about 0.18
                                 // s.
                                 weakSelf->changedUids().insert(list);
                                 weakSelf->d->debounceChanges.call([weakSelf] {
                                     // Checked again because the controller or its web view may
                                     // have gone during the delay.
                                     if (weakSelf && weakSelf->bridge())
                                         weakSelf->bridge()->_emit(u"updatesAvailable"_s);
                                 });
                             });
}

void VueBaseViewController::setupViewVisible()
{
    zqLogDebug(u"#web setupViewVisible"_s);
    WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    try {
        // Encoding happens before the call to _emit, so if it throws no event is sent and the
        // failure ends as a warning.
        bridge->_emit(u"ready"_s, encodeBridgeJSON(NativeInfo{u"1"_s, u"1"_s, zqCurrentDeviceId()}));
    } catch (const std::exception &error) {
        zqLogWarning(u"#web The ready event could not be encoded: "_s + zqDescribe(error));
    }
}

void VueBaseViewController::performCleanup()
{
    if (d->didPerformCleanup)
        return;
    // Set before any work, so a call that comes back in while the steps below run returns at once.
    d->didPerformCleanup = true;
    zqLogDebug(u"#web performCleanup "_s + QString::fromLatin1(metaObject()->className()));
    // First of the steps, so that no record notification adds uids or schedules an event during
    // the rest.
    d->observers.removeObservers();
    if (d->web) {
        // Plug-ins lose their context before the REST work is stopped, so a handler still
        // finishing finds no context to act on.
        d->web->plugins().detachAll();
        d->web->restHandler().stopAll();
        d->web->page()->triggerAction(QWebEnginePage::Stop);
        WebViewController *web = d->web;
        // Cleared before the view is hidden and deleted: webController(), bridge() and plugins()
        // return null from here on, and a debounced event still pending finds no bridge and sends
        // nothing.
        d->web = nullptr;
        web->hide();
        // A page callback may be running on this very stack: the view goes on the next turn.
        web->deleteLater();
    }
    if (d->context)
        d->context->changedUids().clear();
    zqLogDebug(u"#web performCleanup complete"_s);
}
