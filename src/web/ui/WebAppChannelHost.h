// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class AppRESTHandler;
class QWebEnginePage;
class WebViewBridge;

// The object the web app's pages reach through the web channel as "zqAppHost": their bridge messages and
// their REST requests come in here, the REST answers go out as restAnswered. Only a page of the web app's
// own origin is heard and answered; answers meant for a page that has since gone are dropped. Main thread.
class WebAppChannelHost : public QObject
{
    Q_OBJECT
public:
    using OriginCheck = std::function<bool(const QUrl &origin)>;

    WebAppChannelHost(QWebEnginePage *page,
                      WebViewBridge *bridge,
                      AppRESTHandler *rest,
                      OriginCheck isOwnOrigin,
                      QObject *parent);

    // A new main-frame load began: requests of the page that goes are stopped and never answered.
    void pageWillLoad();

    // Called by a request's task on the main thread: sends the answer with its body's Base64 slices (see
    // WebRestAnswerSlices.h); what is left of it is dropped as soon as the page that asked is gone.
    void deliverAnswer(quint64 generation,
                       int requestId,
                       const QVariantMap &answer,
                       const QStringList &bodySlices);

public Q_SLOTS:
    // The page's bridge message, as JSON text {name, value}.
    void postMessage(const QString &bodyJson);
    // The page's REST request; query is the URL's query text, body the request's text (none when null).
    void rest(int requestId,
              const QString &method,
              const QString &path,
              const QString &query,
              const QVariant &body);

Q_SIGNALS:
    // {status, headers, body (Base64)} or {error}, after as many {bodyPart} as the body has slices
    // beyond its last.
    void restAnswered(int requestId, const QVariantMap &answer);

private:
    bool pageIsOwn() const;

    QPointer<QWebEnginePage> m_page;
    QPointer<WebViewBridge> m_bridge;
    AppRESTHandler *m_rest;
    OriginCheck m_isOwnOrigin;
    quint64 m_generation = 0;
};
