// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QSettings;
class VueBaseViewControllerPrivate;
class VueWebContext;
class WebViewBridge;
class WebViewController;
class ZRLibraryRecords;
class ZqChangedUids;
class ZqNotificationObserver;
class ZqPluginManager;

// Base of the views that show the application's own web app: the web view with the web app's schemes,
// the four standard plug-ins (records, files, environment, tree selection), the uids of changed records
// collected and announced to the page ("updatesAvailable", 0.1 s after the last change), and "ready" with
// the application's facts each time the view appears. performCleanup() tears it all down once. Main thread.
class VueBaseViewController : public ZqViewController
{
    Q_OBJECT
public:
    // The defaults are held weakly; none reads every default as absent. With "WebappUseLocalhost" the web
    // app comes from a development server on this machine, which the web view reaches with the "Debug"
    // default only, as every address outside the web app.
    VueBaseViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                          QSettings *defaults,
                          QObject *parent = nullptr);
    ~VueBaseViewController() override;

    // The web app's start page; subclasses that show one screen add its route.
    virtual std::optional<QUrl> startURL() const;

    // Null before the view is loaded and after the clean-up.
    WebViewController *webController() const;
    WebViewBridge *bridge() const;
    ZqPluginManager *plugins() const;
    ZqChangedUids &changedUids() const;

    // Releases the web view, its bridge, the observers, the REST work and the plug-ins; once only.
    virtual void performCleanup();
    bool didPerformCleanup() const;

    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void setupViewVisible() override;
    void teardownBeforeDestruction() override;

    // Installs the plug-ins and the record observer; subclasses call it first, then add their own.
    virtual void setupWebView();
    // Holds the controller's notification registrations; removed by the clean-up.
    ZqNotificationObserver &observers() const;
    QSettings *defaults() const;
    // What the plug-ins of this view reach (its library, routes and bridge); subclasses hand it to theirs.
    VueWebContext *webContext() const;

private:
    std::unique_ptr<VueBaseViewControllerPrivate> d;
};

// The plain web-app view of the web-app window: the web app at its start page, without a route.
class VueViewController : public VueBaseViewController
{
    Q_OBJECT
public:
    using VueBaseViewController::VueBaseViewController;
};
