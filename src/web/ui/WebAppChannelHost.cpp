// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebAppChannelHost.h"

#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "web/AppRESTHandler.h"
#include "web/WebViewBridge.h"
#include "web/ui/WebRestAnswerBody.h"
#include "web/ui/WebRestChannelTask.h"
#include "web/ui/WebRestSchemeHandler.h"

#include <QTimer>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

// Passes page messages to the bridge and turns REST requests into tasks whose answers come back
// through deliverAnswer(). Each request is stamped with the current load generation, which
// pageWillLoad() raises, so a late answer can be told from a current one. Bodies travel
// separately: rest() offers one under an address, and deliverAnswer() sees to its withdrawal. The
// REST handler is held by a plain pointer and must outlive the calls made here.
WebAppChannelHost::WebAppChannelHost(QWebEnginePage *page,
                                     WebViewBridge *bridge,
                                     AppRESTHandler *rest,
                                     WebRestSchemeHandler *answerBodies,
                                     OriginCheck isOwnOrigin,
                                     std::chrono::milliseconds unreadBodyGrace,
                                     QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_bridge(bridge)
    , m_rest(rest)
    , m_answerBodies(answerBodies)
    , m_isOwnOrigin(std::move(isOwnOrigin))
    , m_unreadBodyGrace(unreadBodyGrace)
{
}

bool WebAppChannelHost::pageIsOwn() const
{
    // Judged by the page's address at the moment of the call, so the result can change between a
    // request and its answer.
    return m_page && m_isOwnOrigin(m_page->url());
}

void WebAppChannelHost::pageWillLoad()
{
    // Raised before the requests are stopped, so an answer that stopping them brings about already
    // counts as old.
    ++m_generation;
    m_rest->stopAll();
    if (m_answerBodies)
        m_answerBodies->withdrawAll();
}

void WebAppChannelHost::postMessage(const QString &bodyJson)
{
    if (!m_bridge || !m_page)
        return;
    // A body that is no JSON reaches the bridge as what it is, a text, and is reported there.
    std::optional<ZqJsonValue> body = ZqJsonParser::parse(bodyJson.toUtf8());
    // The page's address goes along with the message; unlike rest(), this method does not check
    // the origin itself.
    m_bridge->receiveMessage(QLatin1String(WebViewBridge::handlerName),
                             body ? *body : ZqJsonValue(bodyJson),
                             m_page->url());
}

QString WebAppChannelHost::rest(int requestId,
                                const QString &method,
                                const QString &path,
                                const QString &query,
                                const QVariant &body)
{
    if (!pageIsOwn()) {
        zqLogWarning(u"#web Ignored a REST request of a page that is not the web app's"_s);
        return {};
    }
    // The view is being taken down.
    if (!m_answerBodies)
        return {};
    QUrl url;
    url.setScheme(QString::fromLatin1(WebRestSchemeHandler::schemeName));
    url.setHost(u"localhost"_s);
    // A path without a leading slash gets one: items/5 becomes /items/5. Decoded mode takes a
    // percent sign literally instead of reading it as an escape.
    url.setPath(path.startsWith(u'/') ? path : u'/' + path, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(query);
    // A null body stays absent, while an empty text becomes a present body of zero bytes.
    std::optional<QByteArray> bytes;
    if (!body.isNull())
        bytes = body.toString().toUtf8();
    // Shared by the task and the scheme handler. It is offered before the task starts, so its
    // address exists before any answer can be made.
    auto answerBody = std::make_shared<WebRestAnswerBody>();
    const QUrl address = m_answerBodies->offer(answerBody);
    m_rest->start(std::make_shared<WebRestChannelTask>(QPointer<WebAppChannelHost>(this),
                                                       m_generation,
                                                       requestId,
                                                       address,
                                                       url,
                                                       method.toUpper(),
                                                       std::move(bytes),
                                                       std::move(answerBody)));
    return address.toString();
}

void WebAppChannelHost::deliverAnswer(quint64 generation,
                                      int requestId,
                                      const QUrl &bodyAddress,
                                      const QVariantMap &answer)
{
    // Bodies are handled before the generation check, so that those of outdated answers are
    // withdrawn as well.
    if (m_answerBodies) {
        if (answer.contains(u"error"_s)) {
            m_answerBodies->withdraw(bodyAddress);
        } else {
            // The scheme handler is the timer's context, so the timer lapses if the handler is
            // destroyed first.
            QTimer::singleShot(m_unreadBodyGrace, m_answerBodies, [bodies = m_answerBodies, bodyAddress] {
                if (bodies && bodies->withdraw(bodyAddress))
                    zqLogWarning(u"#web Withdrew an answer's body the page never read"_s);
            });
        }
    }
    // A request made in generation 3 is dropped once a new load has raised the count to 4. The
    // origin is checked again too, as the page's address may have changed since.
    if (generation != m_generation || !pageIsOwn())
        return;
    Q_EMIT restAnswered(requestId, answer);
}
