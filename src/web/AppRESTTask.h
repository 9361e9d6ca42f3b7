// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

using AppRESTHeaders = std::vector<std::pair<QString, QString>>;

// One request of the web app to the application's REST routes and the way to answer it; the transport (the
// page's channel, a test's fake) implements it. An answer is a response, its body in one piece and the
// finish, or one failure; an answer sent while its body is made gives the body's parts first, then the
// response (its length counting them all) and the finish, or a failure, after which the parts count for
// nothing. A transport whose request was stopped may raise ZqPlatformException from the answering calls;
// callers guard them. Answered from any thread.
class AppRESTTask
{
public:
    virtual ~AppRESTTask() = default;

    virtual std::optional<QUrl> requestUrl() const = 0;
    // Empty when the request names none.
    virtual QString httpMethod() const = 0;
    virtual std::optional<QByteArray> httpBody() const = 0;

    virtual void didReceiveResponse(int status, const AppRESTHeaders &headers) = 0;
    virtual void didReceiveData(const QByteArray &data) = 0;
    virtual void didFinish() = 0;
    // The request failed as a network error: the page sees no HTTP status, only the message.
    virtual void didFail(const QString &domain, int code, const QString &message) = 0;
};
