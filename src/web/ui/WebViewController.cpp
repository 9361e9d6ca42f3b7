// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebViewController.h"

#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqOpenURL.h"
#include "platform/web/WebEngineProfiles.h"
#include "platform/web/WebPageRequestFilter.h"
#include "web/AppRESTHandler.h"
#include "web/WebNavigationPolicy.h"
#include "web/WebViewBridge.h"
#include "web/ZqPluginManager.h"
#include "web/ui/DropWebView.h"
#include "web/ui/WebAppChannelHost.h"
#include "web/ui/WebAppSetup.h"
#include "web/ui/WebContentSchemeHandler.h"
#include "web/ui/WebPageScriptEvaluator.h"
#include "web/ui/WebRestSchemeHandler.h"
#include "web/ui/WebViewControllerPrivate.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace
{

// Builds the widget that shows the web app and ties its parts together. The constructor goes from
// the engine's set-up to the profile with its filter and scheme handlers, then the page, the
// bridge and channel host, the channel with its injected scripts, and last the view. loadStartPage
// then begins a load, and a failed load of one of the app's own pages ends in loadFallback. One
// own-origin check, made in the constructor, is shared by the parts that judge where a request or
// page comes from.
void applySettings(QWebEngineSettings &settings)
{
    using S = QWebEngineSettings;
    // Our own pages need scripts and storage, nothing that reaches past the web app.
    for (S::WebAttribute off : {S::LocalContentCanAccessFileUrls,
                                S::LocalContentCanAccessRemoteUrls,
                                S::JavascriptCanOpenWindows,
                                S::JavascriptCanAccessClipboard,
                                S::AllowWindowActivationFromJavaScript,
                                S::PluginsEnabled,
                                S::PdfViewerEnabled,
                                S::ErrorPageEnabled,
                                S::NavigateOnDropEnabled,
                                S::HyperlinkAuditingEnabled,
                                S::AllowRunningInsecureContent,
                                S::AllowGeolocationOnInsecureOrigins,
                                S::ScreenCaptureEnabled,
                                S::DnsPrefetchEnabled,
                                S::FullScreenSupportEnabled})
        settings.setAttribute(off, false);
    settings.setAttribute(S::JavascriptEnabled, true);
    settings.setAttribute(S::LocalStorageEnabled, true);
    settings.setDefaultTextEncoding(u"utf-8"_s);
}

// A script of ours for the main frame only, in the page's own world or in the channel's.
QWebEngineScript documentScript(const QString &name, const QString &resource, quint32 world)
{
    QFile file(resource);
    // A resource that cannot be opened is logged and leaves the script's source empty; the page is
    // still built.
    if (!file.open(QIODevice::ReadOnly))
        zqLogError(u"#web Missing the page script "_s + resource);
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    // Runs before the document's own scripts, so what it defines is there when they start.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

QStringList chooseWithDialog(QWidget *parent, bool multiple)
{
    if (multiple)
        return QFileDialog::getOpenFileNames(parent);
    // A cancelled dialog gives an empty name, turned into an empty list so that both modes report
    // a cancel alike.
    const QString file = QFileDialog::getOpenFileName(parent);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

} // namespace

WebViewController::WebViewController(Options options, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<WebViewControllerPrivate>())
{
    // Has to come before the profile is made below: URL schemes must be registered before the
    // engine's first use.
    zqPrepareWebApp();
    zqLogDebug(u"#web setupWebView"_s);
    d->options = std::move(options);
    // A debug option that is set wins, even when it is false; zqIsDebug decides only when it is
    // absent.
    d->debug = d->options.debug.value_or(zqIsDebug());
    // True only when the policy allows a development server for this debug setting and the options
    // name one. With an address given but the policy refusing, the whole controller behaves as if
    // there were none.
    const bool developmentServer =
        WebNavigationPolicy::allowsDevelopmentServer(d->debug) && d->options.developmentServer.has_value();
    // Captures the flag by value, so the copies kept by other objects stay valid after the
    // constructor returns.
    const auto isOwnOrigin = [developmentServer](const QUrl &origin) {
        return WebNavigationPolicy::isOwnOrigin(origin, developmentServer);
    };
    d->rest = std::make_unique<AppRESTHandler>();
    d->plugins = std::make_unique<ZqPluginManager>();

    d->profile = zqNewOffTheRecordProfile();
    d->filter = std::make_unique<WebPageRequestFilter>(
        QStringList{QString::fromLatin1(WebNavigationPolicy::contentScheme),
                    QString::fromLatin1(WebRestSchemeHandler::schemeName)},
        developmentServer,
        nullptr);
    // The profile takes no ownership of its interceptor or its scheme handlers, so d holds them
    // and must keep them for as long as the profile uses them.
    d->profile->setUrlRequestInterceptor(d->filter.get());
    d->content = std::make_unique<WebContentSchemeHandler>(d->options.webContentFolder, nullptr);
    d->profile->installUrlSchemeHandler(WebNavigationPolicy::contentScheme, d->content.get());
    d->answerBodies = std::make_unique<WebRestSchemeHandler>(isOwnOrigin, nullptr);
    d->profile->installUrlSchemeHandler(WebRestSchemeHandler::schemeName, d->answerBodies.get());

    d->page = std::make_unique<WebAppPage>(d->profile.get(), developmentServer, nullptr);
    applySettings(*d->page->settings());
    // An empty function in the options counts as not given, and the link then goes to zqOpenURL.
    d->page->setLinkOpener(d->options.openLink ? d->options.openLink
                                               : [](const QUrl &url) { zqOpenURL(url); });
    d->page->setFileChooser(d->options.chooseFiles ? d->options.chooseFiles
                                                   : [this](bool multiple, const QStringList &) {
                                                         // The built-in dialog shows all files: the accepted
                                                         // types the page names are not passed on to it.
                                                         return chooseWithDialog(this, multiple);
                                                     });
    // These actions appear in the page's context menu, so outside debug mode they are hidden from
    // it.
    if (!d->debug) {
        d->page->action(QWebEnginePage::InspectElement)->setVisible(false);
        d->page->action(QWebEnginePage::ViewSource)->setVisible(false);
        d->page->action(QWebEnginePage::SavePage)->setVisible(false);
    }

    d->bridge = new WebViewBridge(new WebPageScriptEvaluator(d->page.get()), isOwnOrigin, this);
    d->host = new WebAppChannelHost(d->page.get(),
                                    d->bridge,
                                    d->rest.get(),
                                    d->answerBodies.get(),
                                    isOwnOrigin,
                                    d->options.unreadBodyGrace,
                                    this);
    // A child of the page, so it goes when the page does.
    auto *channel = new QWebChannel(d->page.get());
    channel->registerObject(u"zqAppHost"_s, d->host);
    // The channel lives in a world of its own, reached by our script in the main frame alone: a message
    // comes from the main frame's page, whatever frames it holds, and the host judges that page.
    d->page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    // Qt's client side of the channel. It must be in the same world as the channel's transport,
    // since script worlds do not share their globals.
    d->page->scripts().insert(documentScript(u"qwebchannel"_s,
                                             u":/qtwebchannel/qwebchannel.js"_s,
                                             QWebEngineScript::ApplicationWorld));
    d->page->scripts().insert(documentScript(u"zqAppChannel"_s,
                                             u":/dk/WebContent/zqAppChannel.js"_s,
                                             QWebEngineScript::ApplicationWorld));
    // In the main world, unlike the two scripts above, because the page's own code and the scripts
    // run by WebPageScriptEvaluator live there.
    d->page->scripts().insert(
        documentScript(u"zqAppBridge"_s, u":/dk/WebContent/zqAppBridge.js"_s, QWebEngineScript::MainWorld));

    connect(d->page.get(),
            &QWebEnginePage::loadingChanged,
            this,
            [this, isOwnOrigin](const QWebEngineLoadingInfo &info) {
                // Both are told of every load that starts, a reload included, so that neither
                // carries on as if the former page were still there.
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                    d->bridge->pageWillLoad();
                    d->host->pageWillLoad();
                } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                           && isOwnOrigin(info.url())) {
                    zqLogWarning(u"#web The page %1 could not be loaded (%2)"_s.arg(info.url().path())
                                     .arg(info.errorCode()));
                    // applySettings turns the engine's own error page off, so without this a
                    // failed load would leave the view with nothing to explain it. Failures at
                    // other origins do not replace the page.
                    loadFallback();
                }
            });

    d->view = std::make_unique<DropWebView>(this);
    // The view does not become the page's owner: the page was made without a parent and stays with
    // d.
    d->view->setPage(d->page.get());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view.get());
    // Outside debug mode the shortcut does not exist, and showDeveloperTools checks the flag again
    // for its other callers.
    if (d->debug) {
        auto *inspect = new QShortcut(QKeySequence(Qt::Key_F12), this);
        connect(inspect, &QShortcut::activated, this, &WebViewController::showDeveloperTools);
    }
}

WebViewController::~WebViewController()
{
    // Plugins and running requests are stopped here, while the page, the bridge and the rest of d
    // still exist; the members are destroyed only after this body.
    d->plugins->detachAll();
    d->rest->stopAll();
    zqLogInfo(u"#web WebViewController deinit"_s);
}

DropWebView *WebViewController::webView() const
{
    return d->view.get();
}

WebAppPage *WebViewController::page() const
{
    return d->page.get();
}

WebViewBridge *WebViewController::bridge() const
{
    return d->bridge;
}

// The handler belongs to the controller, so the reference must not be kept beyond the controller's
// life.
AppRESTHandler &WebViewController::restHandler() const
{
    return *d->rest;
}

ZqPluginManager &WebViewController::plugins() const
{
    return *d->plugins;
}

void WebViewController::loadStartPage()
{
    // The same condition as in the constructor, so the development server is loaded only when the
    // own-origin check was also made with it allowed. It then goes before startUrl; with neither
    // address the fallback page is shown.
    const std::optional<QUrl> start =
        WebNavigationPolicy::allowsDevelopmentServer(d->debug) && d->options.developmentServer
            ? d->options.developmentServer
            : d->options.startUrl;
    if (!start) {
        loadFallback();
        return;
    }
    d->page->load(*start);
}

void WebViewController::loadFallback()
{
    // Both texts are filled in by one call of arg, so a %2 inside the translated title would stay
    // as it is. They are escaped because they are placed in HTML.
    const QString html =
        u"<html><head><meta charset=\"utf-8\"></head><body><h1>%1</h1><p>%2</p></body></html>"_s.arg(
            zqLocalized(u"web.fallback.title"_s).toHtmlEscaped(),
            zqLocalized(u"web.fallback.message"_s).toHtmlEscaped());
    // Must come before setHtml, which starts the navigation to inline data that this announces.
    d->page->expectFallbackPage();
    d->page->setHtml(html);
    zqLogError(u"#web Error: Could not create custom URL"_s);
}

void WebViewController::doReloadPage()
{
    // Starts from the start address chosen by loadStartPage, not from the page now shown.
    loadStartPage();
    d->page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void WebViewController::showDeveloperTools()
{
    if (!d->debug)
        return;
    // Built on the first call and kept, so a later call only shows the same window again and
    // brings it to the front.
    if (!d->developerTools) {
        d->developerTools = std::make_unique<QWebEngineView>(this);
        // Makes it a window of its own although it has a parent, which still deletes it if it is
        // left.
        d->developerTools->setWindowFlag(Qt::Window);
        d->developerTools->setPage(new QWebEnginePage(d->profile.get(), d->developerTools.get()));
        // Ties the tools to the app's page: d->page is the one inspected, and the new page only
        // displays the tools.
        d->page->setDevToolsPage(d->developerTools->page());
    }
    d->developerTools->show();
    d->developerTools->raise();
}
