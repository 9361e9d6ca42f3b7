// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/LocalWebServer.h"

#include "foundation/ZqLogger.h"
#include "platform/crypto/ZqConstantTimeEquals.h"
#include "platform/crypto/ZqRandomBytes.h"
#include "web/LocalWebServerPrivate.h"
#include "web/LocalWebServerRequest.h"

#include <QUrlQuery>

#include <httplib.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Local tools fetch a file or two at a time; more threads would only be more for a flood to hold.
constexpr int serverThreads = 4;
// A client that sends nothing for this long is cut off, so a stop never waits for a silent one.
constexpr int readTimeoutSeconds = 2;
constexpr int writeTimeoutSeconds = 5;
constexpr int keepAliveSeconds = 2;

const char *const welcomePage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Dorvane Kestrum</title>"
    "</head><body>Welcome to Dorvane Kestrum web server.<br><br>This server hands "
    "out the files of the open library to programs on this computer.</body></html>\n";

bool hasToken(const httplib::Request &request, const QByteArray &token)
{
    // A second token could be a guess riding along with a leaked one; one and only one is taken.
    if (request.get_param_value_count("token") != 1)
        return false;
    const std::string given = request.get_param_value("token");
    return zqConstantTimeEquals(token, QByteArrayView(given.data(), qsizetype(given.size())));
}

void refuse(httplib::Response &response, int status)
{
    response.status = status;
    response.body.clear();
}

} // namespace

LocalWebServerPrivate::LocalWebServerPrivate(LocalWebServer::AssetSource assetSource)
    : source(std::make_shared<const LocalWebServer::AssetSource>(std::move(assetSource)))
    , token(zqRandomBytes(16).toHex())
{
}

std::shared_ptr<httplib::Server> LocalWebServerPrivate::makeServer() const
{
    auto server = std::make_shared<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    server->set_read_timeout(readTimeoutSeconds, 0);
    server->set_write_timeout(writeTimeoutSeconds, 0);
    server->set_keep_alive_timeout(keepAliveSeconds);
    server->set_keep_alive_max_count(20);
    // Only GET and HEAD are served: no request may carry a body.
    server->set_payload_max_length(0);
    server->set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});

    const QByteArray runToken = token;
    const std::shared_ptr<const std::atomic<int>> listenPort = boundPort;
    server->set_pre_routing_handler(
        [listenPort](const httplib::Request &request, httplib::Response &response) {
            if (!zqIsReadingMethod(request.method)) {
                refuse(response, 405);
                return httplib::Server::HandlerResponse::Handled;
            }
            // A reading request has no body; one that announces a body is not what it claims to be.
            const std::string length = request.get_header_value("Content-Length");
            if (request.has_header("Transfer-Encoding") || (!length.empty() && length != "0")) {
                refuse(response, 400);
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!zqIsLoopbackHost(request.get_header_value("Host"), listenPort->load())) {
                refuse(response, 403);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    server->set_exception_handler(
        [](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
            zqLogError(u"#webserver a request failed inside the server"_s);
            refuse(response, 500);
        });

    server->Get("/", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(welcomePage, "text/html; charset=utf-8");
    });

    const std::weak_ptr<const LocalWebServer::AssetSource> weakSource = source;
    server->Get(
        R"(/asset/([^/]+))",
        [weakSource, runToken](const httplib::Request &request, httplib::Response &response) {
            if (!hasToken(request, runToken)) {
                refuse(response, 403);
                return;
            }
            const std::string uidText = request.matches[1];
            if (!zqIsPlausibleUid(uidText)) {
                zqLogError(u"#webserver No UID provided in request"_s);
                refuse(response, 404);
                return;
            }
            const std::shared_ptr<const LocalWebServer::AssetSource> assetSource = weakSource.lock();
            if (!assetSource) {
                refuse(response, 404);
                return;
            }
            const QString uid = QString::fromStdString(uidText);
            const bool original = request.has_param("original");
            if (original)
                zqLogDebug(u"#webserver Original asset requested for UID: "_s + uid);
            const LocalWebServer::Lookup found = (*assetSource)(uid, original);
            if (const auto *missing = std::get_if<LocalWebServer::Missing>(&found)) {
                switch (*missing) {
                case LocalWebServer::Missing::libraryGone:
                    zqLogError(u"#webserver Library is nil"_s);
                    break;
                case LocalWebServer::Missing::documentNotFound:
                    zqLogError(u"#webserver Document not found for UID: "_s + uid);
                    break;
                case LocalWebServer::Missing::assetNotFound:
                    zqLogError(u"#webserver Asset data not found for document UID: "_s + uid);
                    break;
                }
                refuse(response, 404);
                return;
            }
            const auto &asset = std::get<LocalWebServer::Asset>(found);
            const QByteArray type =
                asset.mimeType.isEmpty() ? "application/octet-stream" : asset.mimeType.toUtf8();
            response.set_content(asset.bytes.constData(), size_t(asset.bytes.size()), type.constData());
            // A browser saves the file instead of showing it as a page of this origin.
            response.set_header("Content-Disposition", "attachment");
        });
    return server;
}

void LocalWebServerPrivate::serve(std::shared_ptr<httplib::Server> server)
{
    auto ended = std::make_shared<std::promise<void>>();
    LocalWebServerListener listener{server, ended->get_future().share()};
    std::thread([server, ended] {
        server->listen_after_bind();
        ended->set_value();
    }).detach();
    listeners.push_back(std::move(listener));
}

LocalWebServer::LocalWebServer(AssetSource source)
    : d(std::make_unique<LocalWebServerPrivate>(std::move(source)))
{
}

LocalWebServer::~LocalWebServer()
{
    stop();
}

bool LocalWebServer::start()
{
    if (isListening())
        return true;
    std::shared_ptr<httplib::Server> ipv4 = d->makeServer();
    const int chosen = ipv4->bind_to_any_port("127.0.0.1");
    if (chosen <= 0) {
        zqLogError(u"#webserver Failed to start web server: no port on 127.0.0.1"_s);
        d->port = -1;
        return false;
    }
    // No request is read before the thread below runs, so every one is checked against this port.
    d->port = chosen;
    d->boundPort->store(chosen);
    d->serve(ipv4);
    std::shared_ptr<httplib::Server> ipv6 = d->makeServer();
    if (ipv6->bind_to_port("::1", chosen))
        d->serve(ipv6);
    else
        zqLogInfo(u"#webserver ::1 is not available; listening on 127.0.0.1 only"_s);
    zqLogInfo(u"#webserver Server has started. Open at http://localhost:%1/"_s.arg(chosen));
    return true;
}

void LocalWebServer::stop(std::chrono::milliseconds bound)
{
    if (d->listeners.empty())
        return;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (const LocalWebServerListener &listener : d->listeners) {
        // A stop that comes before the serving thread has begun to listen is not seen by it, so it is
        // repeated until the thread has ended or the bound has passed.
        do {
            listener.server->stop();
        } while (listener.ended.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready
                 && std::chrono::steady_clock::now() < deadline);
        if (listener.ended.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            zqLogWarning(u"#webserver a request still runs after the stop; it ends on its own"_s);
    }
    d->listeners.clear();
    zqLogInfo(u"#webserver stopped"_s);
}

bool LocalWebServer::isListening() const
{
    return !d->listeners.empty();
}

int LocalWebServer::port() const
{
    return d->port;
}

const QByteArray &LocalWebServer::token() const
{
    return d->token;
}

std::optional<QUrl> LocalWebServer::welcomeUrl() const
{
    if (!isListening())
        return std::nullopt;
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(d->port);
    url.setPath(u"/"_s);
    return url;
}

std::optional<QUrl> LocalWebServer::assetUrl(const QString &uid, bool original) const
{
    std::optional<QUrl> url = welcomeUrl();
    if (!url || !zqIsPlausibleUid(uid.toStdString()))
        return std::nullopt;
    url->setPath(u"/asset/"_s + uid);
    QUrlQuery query;
    if (original)
        query.addQueryItem(u"original"_s, u"true"_s);
    query.addQueryItem(u"token"_s, QString::fromLatin1(d->token));
    url->setQuery(query);
    return url;
}
