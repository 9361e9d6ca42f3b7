// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebPageRequestFilter.h"

#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

WebPageRequestFilter::WebPageRequestFilter(QString pageScheme, bool allowsRemoteLoads, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_pageScheme(std::move(pageScheme))
    , m_allowsRemoteLoads(allowsRemoteLoads)
{
}

void WebPageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QString scheme = info.requestUrl().scheme().toLower();
    if (scheme == m_pageScheme || scheme == "data"_L1 || scheme == "blob"_L1)
        return;
    if (m_allowsRemoteLoads && (scheme == "http"_L1 || scheme == "https"_L1))
        return;
    ++m_blocked;
    // The address itself may name the user's files or carry a tracking token: only its scheme is logged.
    zqLogDebug(u"#web Blocked a load of scheme "_s + scheme);
    info.block(true);
}
