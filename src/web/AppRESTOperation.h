// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "foundation/ZqOperation.h"
#include "web/AppRESTTask.h"

#include <QMap>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class AppRESTOperation;

// A REST route's handler: answers through the operation, now or later from any thread; may throw, which
// fails the request with the error's description.
using AppRESTRoute = std::function<void(const std::shared_ptr<AppRESTOperation> &operation)>;
using AppRESTRouteTable = std::map<QString, AppRESTRoute>;

// One request of the web app, run on the REST handler's queue: finds the route for "METHOD_/path" and
// calls it. Once cancelled (the page stopped the request or went away) it never answers. The table is
// held weakly: a request whose handler has gone stays unanswered. Thread-safe.
class AppRESTOperation : public ZqOperation
{
public:
    static constexpr const char *errorDomain = "de.quellard.error";

    AppRESTOperation(std::shared_ptr<AppRESTTask> task, std::weak_ptr<const AppRESTRouteTable> routes);

    const std::shared_ptr<AppRESTTask> &task() const { return m_task; }

    // The request URL's query items; a later item of a name replaces an earlier one, an item without a
    // value removes the name.
    const QMap<QString, QString> &query() const { return m_query; }

    const std::optional<QByteArray> &body() const { return m_body; }

    // The route key of a request: its method ("GET" when none), "_" and its decoded path without a
    // trailing slash; host, port, query and fragment play no part.
    static QString routeKey(const QString &method, const QUrl &url);

    void main() override;

    // Fails the request as a network error of errorDomain with the status as code.
    void responseError(const QString &message, int status);
    // Answers with status 200.
    void respond(const QByteArray &data,
                 const QString &contentType = QStringLiteral("application/json"),
                 const QString &filename = {});
    void sendAnswer(const QByteArray &body,
                    const QString &contentType,
                    const QString &fileName = {},
                    int status = 200);
    // Pretty-printed JSON of the value; a value with no JSON form fails the request (404).
    void sendJSONAnswer(const ZqJsonValue &value, int status = 200);
    // An answer sent while its body is made: each part goes to the task at once, ahead of the response,
    // which finishAnswerInParts sends with the length of all the parts, followed by the finish. Parts come
    // one call at a time, in the body's order; a failure instead of the finish drops those sent.
    void sendAnswerPart(const QByteArray &part);
    void finishAnswerInParts(const QString &contentType, int status = 200);

    // The eight headers of every answer.
    static AppRESTHeaders answerHeaders(const QString &contentType,
                                        qsizetype contentLength,
                                        const QString &fileName);

private:
    std::shared_ptr<AppRESTTask> m_task;
    std::weak_ptr<const AppRESTRouteTable> m_routes;
    QMap<QString, QString> m_query;
    std::optional<QByteArray> m_body;
    std::atomic<qint64> m_partBytes = 0;
};
