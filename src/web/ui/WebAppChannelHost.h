// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>

class AppRESTHandler;
class QWebEnginePage;
class WebRestSchemeHandler;
class WebViewBridge;

// The object the web app's pages reach through the web channel as "zqAppHost": their bridge messages and
// their REST requests come in here. A REST answer's body goes to the page under the REST scheme, as it is
// made; its response or failure goes out as restAnswered. Only a page of the web app's own origin is heard
// and answered; answers meant for a page that has since gone are dropped. Main thread.
class WebAppChannelHost : public QObject
{
    Q_OBJECT
public:
    using OriginCheck = std::function<bool(const QUrl &origin)>;

    // unreadBodyGrace: how long a complete answer's body stays offered for a page that has not read it yet.
    WebAppChannelHost(QWebEnginePage *page,
                      WebViewBridge *bridge,
                      AppRESTHandler *rest,
                      WebRestSchemeHandler *answerBodies,
                      OriginCheck isOwnOrigin,
                      std::chrono::milliseconds unreadBodyGrace,
                      QObject *parent);

    // A new main-frame load began: requests of the page that goes are stopped and never answered, and
    // their bodies are not served any more.
    void pageWillLoad();

    // Called by a request's task on the main thread: sends the answer's response or failure, unless the
    // page that asked is gone. A failed answer's body is withdrawn at once, a complete one the page has
    // not read after the grace: a page that cannot read bodies would otherwise keep all of them.
    void deliverAnswer(quint64 generation, int requestId, const QUrl &bodyAddress, const QVariantMap &answer);

public Q_SLOTS:
    // The page's bridge message, as JSON text {name, value}.
    void postMessage(const QString &bodyJson);
    // The page's REST request; query is the URL's query text, body the request's text (none when null).
    // Returns the address under the REST scheme from which the page reads the answer's body while it is
    // made; empty for a page that is not heard.
    QString rest(int requestId,
                 const QString &method,
                 const QString &path,
                 const QString &query,
                 const QVariant &body);

Q_SIGNALS:
    // {status, headers} once the body at the request's address is complete, or {error, status}.
    void restAnswered(int requestId, const QVariantMap &answer);

private:
    bool pageIsOwn() const;

    QPointer<QWebEnginePage> m_page;
    QPointer<WebViewBridge> m_bridge;
    AppRESTHandler *m_rest;
    QPointer<WebRestSchemeHandler> m_answerBodies;
    OriginCheck m_isOwnOrigin;
    std::chrono::milliseconds m_unreadBodyGrace;
    quint64 m_generation = 0;
};
