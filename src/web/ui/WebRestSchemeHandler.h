// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <memory>

class WebRestAnswerBody;

// Serves the bodies of the REST answers under the REST scheme, so that they reach the page as a load of
// its own, read as they are made, rather than as messages of the web channel that the main thread writes
// out in JSON. Each body is offered at an address of its own with a random key, handed only to the page
// that asked (through the channel), and served once, to a request of the web app's own origin; any other
// request fails. Owned by the web view controller, main thread.
class WebRestSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static constexpr const char *schemeName = "app-rest";

    using OriginCheck = std::function<bool(const QUrl &origin)>;

    WebRestSchemeHandler(OriginCheck isOwnOrigin, QObject *parent);
    ~WebRestSchemeHandler() override;
    Q_DISABLE_COPY_MOVE(WebRestSchemeHandler)

    // The address at which the page reads the body.
    QUrl offer(std::shared_ptr<WebRestAnswerBody> body);
    // The body at the address, if not read yet, is not served any more and keeps none of its bytes; false
    // when it was read already or is not offered.
    bool withdraw(const QUrl &address);
    // Bodies not read yet are not served any more and keep none of their bytes, as when their page goes.
    void withdrawAll();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    // The body offered at the path, no longer offered; none for a path of no offered body.
    std::shared_ptr<WebRestAnswerBody> take(const QString &path);

    OriginCheck m_isOwnOrigin;
    QHash<QString, std::shared_ptr<WebRestAnswerBody>> m_offered;
};
