// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebNavigationPolicy.h"

using namespace Qt::StringLiterals;

namespace
{

bool isDevelopmentServer(const QUrl &url)
{
    return url.scheme() == "http"_L1 && url.host() == "localhost"_L1;
}

} // namespace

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
    if (isLink && isMainFrame && !isDevelopmentServer(url))
        return Decision::openOutside;
    return Decision::refuse;
}

bool WebNavigationPolicy::isOwnOrigin(const QUrl &url, bool allowsDevelopmentServer)
{
    if (url.scheme() == QLatin1String(contentScheme))
        return true;
    return allowsDevelopmentServer && isDevelopmentServer(url);
}
