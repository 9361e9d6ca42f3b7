// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/ui/WebAppPage.h"

#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class AppRESTHandler;
class DropWebView;
class WebViewBridge;
class WebViewControllerPrivate;
class ZqPluginManager;

// The view every web-app view derives from: a drop web view on a page of its own off-the-record profile,
// the web app's folder under the content scheme, the bridge and the REST routes reached through the web
// channel, and the plug-ins that fill them. The main frame shows only the web app; web and mail links open
// outside; a start page that cannot be loaded gives way to a built-in error page. Developer tools and the
// development server exist only with the "Debug" default, never a remote-debugging port. Main thread.
class WebViewController : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        // The folder served under the content scheme; the application's own web app by default.
        QString webContentFolder = QStringLiteral(":/dk/WebContent");
        // The page loaded first; none shows the error page.
        std::optional<QUrl> startUrl = QUrl(QStringLiteral("app-http://localhost:8080/index.html"));
        // The "Debug" default, read once per run unless a caller says otherwise.
        std::optional<bool> debug;
        // With Debug only: the web app is taken from its development server at this address.
        std::optional<QUrl> developmentServer;
        // How long a complete answer's body waits for the page to read it before it is dropped.
        std::chrono::milliseconds unreadBodyGrace = std::chrono::minutes(1);
        WebAppPage::LinkOpener openLink;     // the user's default applications unless given
        WebAppPage::FileChooser chooseFiles; // a file dialog unless given
    };

    explicit WebViewController(Options options, QWidget *parent = nullptr);
    ~WebViewController() override;
    Q_DISABLE_COPY_MOVE(WebViewController)

    DropWebView *webView() const;
    WebAppPage *page() const;
    WebViewBridge *bridge() const;
    // Routes such as "GET_/env"; filled by plug-ins before the page is loaded.
    AppRESTHandler &restHandler() const;
    ZqPluginManager &plugins() const;

    void loadStartPage();
    void loadFallback();
    // A fresh request for the start page, then a reload that bypasses the cache.
    void doReloadPage();
    // Opens the developer tools beside the view; does nothing without Debug.
    void showDeveloperTools();

private:
    std::unique_ptr<WebViewControllerPrivate> d;
};
