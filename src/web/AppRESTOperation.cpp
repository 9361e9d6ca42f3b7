// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AppRESTOperation.h"

#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqExceptionBridge.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

namespace
{

// Carries one request from the queue to its route and the route's answer back to the task. The
// constructor takes query and body from the task, main() finds the route by its key and calls it,
// and the route answers through the sending methods, at once or later. Each of these checks for
// cancellation before it touches the task and makes its calls inside zqTryCatching. A missing URL,
// an unknown route, a throwing route and a failed encoding all end in responseError().
constexpr int failureStatus = 404;

QString failText()
{
    return u"Fail"_s;
}

} // namespace

AppRESTOperation::AppRESTOperation(std::shared_ptr<AppRESTTask> task,
                                   std::weak_ptr<const AppRESTRouteTable> routes)
    : m_task(std::move(task))
    , m_routes(std::move(routes))
{
    if (const std::optional<QUrl> url = m_task->requestUrl())
        m_query = zqQueryParameters(*url);
    m_body = m_task->httpBody();
}

QString AppRESTOperation::routeKey(const QString &method, const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    // Makes "/env/" and "/env" share the key "GET_/env"; the size check keeps the root path "/"
    // from becoming empty.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return (method.isEmpty() ? u"GET"_s : method) + u'_' + path;
}

void AppRESTOperation::main()
{
    // The locked pointer keeps the table, and with it the route being called, alive until main()
    // returns, even if the handler goes away meanwhile.
    const std::shared_ptr<const AppRESTRouteTable> routes = m_routes.lock();
    if (!routes || isCancelled())
        return;
    const std::optional<QUrl> url = m_task->requestUrl();
    if (!url) {
        responseError(failText(), failureStatus);
        return;
    }
    const QString method = m_task->httpMethod().isEmpty() ? u"GET"_s : m_task->httpMethod();
    const QString key = routeKey(method, *url);
    // Bodies carry the user's documents and figures: only their size reaches the log.
    zqLogInfo(u"%1 %2 (%3 bytes)"_s.arg(method, url->path(), QString::number(m_body ? m_body->size() : 0)));
    const auto route = routes->find(key);
    if (route == routes->end()) {
        zqLogWarning(u"Unknown handler: "_s + key);
        responseError(failText(), failureStatus);
        return;
    }
    // Covers only what the route throws before it returns; work it hands on to run later has to
    // report its own failure through responseError().
    try {
        // The shared pointer lets a route keep the operation beyond main() and answer later; it
        // requires that the operation itself is owned by a shared pointer.
        route->second(std::static_pointer_cast<AppRESTOperation>(shared_from_this()));
    } catch (const std::exception &error) {
        zqLogWarning(u"Failed while executing work for "_s + key);
        responseError(zqDescribe(error), failureStatus);
    }
}

void AppRESTOperation::responseError(const QString &message, int status)
{
    if (isCancelled())
        return;
    zqLogWarning(QString::number(status) + u": "_s + message);
    zqTryCatching([&] { m_task->didFail(QString::fromLatin1(errorDomain), status, message); });
}

void AppRESTOperation::respond(const QByteArray &data, const QString &contentType, const QString &filename)
{
    sendAnswer(data, contentType, filename, 200);
}

void AppRESTOperation::sendAnswer(const QByteArray &body,
                                  const QString &contentType,
                                  const QString &fileName,
                                  int status)
{
    if (isCancelled())
        return;
    const AppRESTHeaders headers = answerHeaders(contentType, body.size(), fileName);
    if (!m_task->requestUrl()) {
        responseError(failText(), failureStatus);
        return;
    }
    // One guard around all three calls: when the task raises in one of them, the remaining ones
    // are skipped.
    zqTryCatching([&] {
        m_task->didReceiveResponse(status, headers);
        m_task->didReceiveData(body);
        m_task->didFinish();
    });
}

void AppRESTOperation::sendJSONAnswer(const ZqJsonValue &value, int status)
{
    if (isCancelled())
        return;
    const std::optional<QByteArray> encoded = zqJSONTextUtf8(value, ZqJsonFormat::pretty);
    if (!encoded) {
        responseError(u"Encoding error"_s, failureStatus);
        return;
    }
    // The request may have been stopped while the text was being made.
    if (isCancelled())
        return;
    sendAnswer(*encoded, u"application/json"_s, {}, status);
}

void AppRESTOperation::sendAnswerPart(const QByteArray &part)
{
    if (isCancelled() || part.isEmpty())
        return;
    // Adds up the length that finishAnswerInParts() reports: parts of 3 and 5 bytes give a
    // Content-Length of 8.
    m_partBytes += part.size();
    zqTryCatching([&] { m_task->didReceiveData(part); });
}

void AppRESTOperation::finishAnswerInParts(const QString &contentType, int status)
{
    if (isCancelled())
        return;
    if (!m_task->requestUrl()) {
        responseError(failText(), failureStatus);
        return;
    }
    const AppRESTHeaders headers = answerHeaders(contentType, m_partBytes, {});
    zqTryCatching([&] {
        m_task->didReceiveResponse(status, headers);
        m_task->didFinish();
    });
}

AppRESTHeaders AppRESTOperation::answerHeaders(const QString &contentType,
                                               qsizetype contentLength,
                                               const QString &fileName)
{
    // One list serves both directions: the headers a page may send and those its script may read
    // from a cross-origin answer.
    const QString exposed = u"Content-Type, x-app-filename, x-app-checksum"_s;
    return {{u"Access-Control-Allow-Origin"_s, u"*"_s},
            {u"Access-Control-Allow-Methods"_s, u"GET, POST, OPTIONS"_s},
            {u"Access-Control-Allow-Headers"_s, exposed},
            {u"Access-Control-Expose-Headers"_s, exposed},
            {u"Content-Type"_s, contentType},
            {u"Content-Length"_s, QString::number(contentLength)},
            {u"Cache-Control"_s, u"nocache, max-age=0"_s},
            {u"x-app-filename"_s, fileName}};
}
