// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebNavigationPolicy.h"

using namespace Qt::StringLiterals;

namespace
{

constexpr int webAppPort = 8080;

// The web app's one host and port; the engine may leave out the port when it is the scheme's default.
bool isWebAppAuthority(const QUrl &url, int defaultPort)
{
    const int port = url.port(defaultPort);
    return url.host() == "localhost"_L1 && port == webAppPort && url.userInfo().isEmpty();
}

bool isDevelopmentServer(const QUrl &url)
{
    return url.scheme() == "http"_L1 && isWebAppAuthority(url, 80);
}

} // namespace

bool WebNavigationPolicy::allowsDevelopmentServer(bool debugDefault)
{
#ifdef NDEBUG
    Q_UNUSED(debugDefault)
    return false;
#else
    return debugDefault;
#endif
}

WebNavigationPolicy::Decision WebNavigationPolicy::decide(const QUrl &url,
                                                          bool isMainFrame,
                                                          bool allowsDevelopmentServer)
{
    if (isOwnOrigin(url, allowsDevelopmentServer))
        return Decision::allow;
    // The blank page a view starts with and a frame without content carry nothing of anyone's.
    if (url.scheme() == "about"_L1 && url.path() == "blank"_L1)
        return Decision::allow;
    const QString scheme = url.scheme().toLower();
    const bool isLink = scheme == "https"_L1 || scheme == "http"_L1 || scheme == "mailto"_L1;
    // Another page on this machine is no link to follow outside either.
    const bool isLocalPage = scheme == "http"_L1 && url.host() == "localhost"_L1;
    if (isLink && isMainFrame && !isLocalPage)
        return Decision::openOutside;
    return Decision::refuse;
}

bool WebNavigationPolicy::isOwnOrigin(const QUrl &url, bool allowsDevelopmentServer)
{
    if (url.scheme() == QLatin1String(contentScheme))
        return isWebAppAuthority(url, webAppPort);
    return WebNavigationPolicy::allowsDevelopmentServer(allowsDevelopmentServer) && isDevelopmentServer(url);
}
