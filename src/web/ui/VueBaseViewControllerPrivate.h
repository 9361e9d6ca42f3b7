// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDebouncer.h"
#include "foundation/ZqNotificationObserver.h"
#include "web/VueWebContext.h"
#include "web/ui/VueBaseViewController.h"
#include "web/ui/WebViewController.h"

#include <QPointer>
#include <QSettings>

// The plug-ins' view of a web-app controller: its library, routes and bridge.
class VueControllerContext : public VueWebContext
{
    Q_OBJECT
public:
    explicit VueControllerContext(VueBaseViewController *controller);

    std::shared_ptr<ZRLibraryRecords> webLibrary() const override;
    AppRESTRouteTable &restRoutes() override;
    WebViewBridge *webBridge() const override;

private:
    // Weak, because plug-ins may still ask the context after the controller has gone; each
    // accessor checks it.
    QPointer<VueBaseViewController> m_controller;
    // What restRoutes() hands out when there is no web view, so that its reference is valid in
    // every case.
    AppRESTRouteTable m_unusedRoutes;
};

class VueBaseViewControllerPrivate
{
public:
    QPointer<QSettings> defaults;
    // Set by loadView() and nulled by performCleanup(); the container widget owns the view.
    QPointer<WebViewController> web;
    QPointer<VueControllerContext> context;
    ZqNotificationObserver observers{QStringLiteral("vue-view")};
    ZqDebouncer debounceChanges{0.1};
    // Set at the start of the clean-up, not at its end, and never set back.
    bool didPerformCleanup = false;
};
