// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/ui/DropWebView.h"
#include "web/ui/WebViewController.h"

#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;
class WebAppChannelHost;
class WebContentSchemeHandler;
class WebPageRequestFilter;
class WebRestSchemeHandler;

// What one web-app view holds. The profile outlives its pages, the page its view; the REST routes outlive
// the requests the channel starts.
class WebViewControllerPrivate
{
public:
    WebViewController::Options options;
    bool debug = false;
    std::unique_ptr<AppRESTHandler> rest;
    std::unique_ptr<ZqPluginManager> plugins;
    // Released in the reverse order: the views, then the page, then what the profile uses, then the profile.
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<WebPageRequestFilter> filter;
    std::unique_ptr<WebContentSchemeHandler> content;
    std::unique_ptr<WebRestSchemeHandler> answerBodies;
    std::unique_ptr<WebAppPage> page;
    std::unique_ptr<DropWebView> view;
    std::unique_ptr<QWebEngineView> developerTools;
    QPointer<WebViewBridge> bridge;
    QPointer<WebAppChannelHost> host;
};
