// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves one page's HTML from memory at pageUrl(), so that a page of any size loads (a data URL is
// limited to 2 MB) and relative references resolve to nothing rather than to local files. Every other
// address of the scheme is not found. Owned by the profile's user, main thread.
class WebPageContentScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static constexpr const char *schemeName = "dkpage";

    WebPageContentScheme(QByteArray html, QObject *parent);

    static QUrl pageUrl();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QByteArray m_html;
};
