// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebPageRequestFilter.h"

#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

WebPageRequestFilter::WebPageRequestFilter(QStringList pageSchemes, bool allowsRemoteLoads, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_pageSchemes(std::move(pageSchemes))
    , m_allowsRemoteLoads(allowsRemoteLoads)
{
}

void WebPageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QString scheme = info.requestUrl().scheme().toLower();
    if (m_pageSchemes.contains(scheme) || scheme == "data"_L1 || scheme == "blob"_L1)
        return;
    if (m_allowsRemoteLoads && (scheme == "http"_L1 || scheme == "https"_L1))
        return;
    ++m_blocked;
    // The address itself may name the user's files or carry a tracking token: only its scheme is logged.
    zqLogDebug(u"#web Blocked a load of scheme "_s + scheme);
    info.block(true);
}
