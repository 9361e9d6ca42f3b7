// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Lets a page load only from its own schemes, inline data and, when allowed, http and https. Local files, the
// application's resources and every other scheme are blocked, whatever the page asks for (frames, pictures,
// style sheets, redirects). Owned by the page's user, main thread.
class WebPageRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    // pageSchemes in lower case.
    WebPageRequestFilter(QStringList pageSchemes, bool allowsRemoteLoads, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    int blockedCount() const { return m_blocked; }

private:
    QStringList m_pageSchemes;
    bool m_allowsRemoteLoads;
    int m_blocked = 0;
};
