// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Lets a printed page load only from the page scheme, inline data and, when allowed, http and https. Local
// files, the application's resources and every other scheme are blocked, whatever the page asks for (frames,
// pictures, style sheets, redirects). Owned by the printer, main thread.
class WebPageRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    WebPageRequestFilter(bool allowsRemoteLoads, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    int blockedCount() const { return m_blocked; }

private:
    bool m_allowsRemoteLoads;
    int m_blocked = 0;
};
