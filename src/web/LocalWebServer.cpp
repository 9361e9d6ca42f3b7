// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/LocalWebServer.h"

#include "foundation/ZqLogger.h"
#include "platform/crypto/ZqConstantTimeEquals.h"
#include "platform/crypto/ZqRandomBytes.h"
#include "web/LocalWebServerPrivate.h"
#include "web/LocalWebServerRequest.h"

#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace
{

// Local tools fetch a file or two at a time; more would only be more for a flood to hold.
constexpr HttpConnectionLoop::Limits limits{};
// How long one answer may take to be written: a client that reads slowly is cut off.
constexpr std::chrono::seconds answerDeadline{60};

// A fixed text: nothing of the request, the library or the token goes into it, so "/" can be
// answered without a token.
const char *const welcomePage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Dorvane Kestrum</title>"
    "</head><body>Welcome to Dorvane Kestrum web server.<br><br>This server hands "
    "out the files of the open library to programs on this computer.</body></html>\n";

// The query item of an address that carries the run's token.
constexpr const char *tokenKey = "token";

// Reads the query value after its one decoding. A missing token and a doubled one fail on the
// count, before any comparison.
bool hasToken(const HttpRequestHead &request, const QByteArray &token)
{
    // A second token could be a guess riding along with a leaked one; one and only one is taken.
    if (request.queryCount(tokenKey) != 1)
        return false;
    const std::string given = request.queryValue(tokenKey).value_or(std::string());
    // The view borrows the bytes of the local string, which therefore has to live until the
    // comparison returns.
    return zqConstantTimeEquals(token, QByteArrayView(given.data(), qsizetype(given.size())));
}

// Only the status is set; type, extra headers and body stay empty. The handler in start() passes
// refusals through withSafeHeaders() just like files.
HttpAnswer refusal(int status)
{
    return HttpAnswer{status, {}, {}, {}};
}

// Every answer: no browser guesses another type than the one named, and nothing is kept in a cache.
HttpAnswer withSafeHeaders(HttpAnswer answer)
{
    // Appended behind the fields the route has set, so the Content-Disposition of an asset stays
    // in place.
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Cache-Control", "no-store");
    return answer;
}

// A listening socket on a loopback address, port 0 for one the system chooses; -1 when there is none.
int listenOn(const char *address, int port)
{
    const bool ipv6 = std::string_view(address).find(':') != std::string_view::npos;
    // Both flags are set by the call that creates the socket, so a process started meanwhile by
    // another thread cannot inherit the descriptor.
    const int socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    // Lets the bind succeed although old connections on the port still linger in TIME_WAIT; it has
    // to be set before bind.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bool bound = false;
    if (ipv6) {
        ::setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 where{};
        where.sin6_family = AF_INET6;
        where.sin6_port = htons(uint16_t(port));
        // inet_pton returns 1 only for an address it could read; otherwise bind is skipped and the
        // socket is closed below.
        bound = ::inet_pton(AF_INET6, address, &where.sin6_addr) == 1
                && ::bind(socket, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0;
    } else {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(uint16_t(port));
        bound = ::inet_pton(AF_INET, address, &where.sin_addr) == 1
                && ::bind(socket, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0;
    }
    // Every failure after the socket was made ends here, so a caller that gets -1 has no
    // descriptor to close. 64 is the backlog of connections not yet accepted.
    if (!bound || ::listen(socket, 64) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Asks the system which port a bound socket got, which is the only way to learn it after binding
// to port 0. The result is in host byte order, -1 on failure.
int portOf(int socket)
{
    // Large enough and suitably aligned for the address of either family; the family found in it
    // decides which way it is read.
    sockaddr_storage where{};
    socklen_t size = sizeof where;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&where), &size) != 0)
        return -1;
    if (where.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&where)->sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6 *>(&where)->sin6_port);
}

} // namespace

// The source is held by a shared pointer because the routes keep only a weak one: once this object
// is gone, later requests find no source. The token becomes hexadecimal, so it needs no escaping
// in a URL.
LocalWebServerPrivate::LocalWebServerPrivate(LocalWebServer::AssetSource assetSource)
    : source(std::make_shared<const LocalWebServer::AssetSource>(std::move(assetSource)))
    , token(zqRandomBytes(16).toHex())
{
}

// The order of the checks decides which status a request gets: method, announced body, Host, path,
// token, uid, and the lookup last. It reads only the request and the routes' own members, so it
// needs nothing of the LocalWebServer object.
HttpAnswer LocalWebServerRoutes::answer(const HttpRequestHead &request) const
{
    if (!zqIsReadingMethod(request.method))
        return refusal(405);
    // A reading request has no body; one that announces a body is not what it claims to be.
    const std::optional<std::string> length = request.header("Content-Length");
    // "Content-Length: 0" passes; "5" and "00" are refused, and so is any Transfer-Encoding,
    // whatever its value.
    if (request.headerCount("Transfer-Encoding") > 0 || request.headerCount("Content-Length") > 1
        || (length && *length != "0"))
        return refusal(400);
    // Two Host fields could each be read by a different party (RFC 9112 asks for 400).
    if (request.headerCount("Host") > 1)
        return refusal(400);
    // A missing Host becomes an empty string, which matches no accepted name and gets 403.
    if (!zqIsLoopbackHost(request.header("Host").value_or(std::string()), port))
        return refusal(403);

    if (request.path == "/")
        return HttpAnswer{200, "text/html; charset=utf-8", {}, QByteArray(welcomePage)};
    constexpr std::string_view assetPrefix = "/asset/";
    // Searching backwards from position 0 tests the start of the path only. "/asset" without the
    // final slash is not found.
    if (request.path.rfind(assetPrefix, 0) != 0)
        return refusal(404);
    // Checked before the uid and the lookup, so a caller without the token gets 403 whether or not
    // the document exists.
    if (!hasToken(request, token))
        return refusal(403);
    const std::string uidText = request.path.substr(assetPrefix.size());
    // The path is already decoded, so an escaped "%2F" within the uid shows up here as a slash
    // too.
    if (uidText.find('/') != std::string::npos)
        return refusal(404);
    // The empty uid of "/asset/" ends here as well. The log line carries none of the unchecked
    // text.
    if (!zqIsPlausibleUid(uidText)) {
        zqLogError(u"#webserver No UID provided in request"_s);
        return refusal(404);
    }
    // The locked pointer keeps the source alive for the whole lookup, even if the server object is
    // destroyed meanwhile.
    const std::shared_ptr<const LocalWebServer::AssetSource> assetSource = source.lock();
    if (!assetSource)
        return refusal(404);
    const QString uid = QString::fromStdString(uidText);
    // Only the presence of the name counts: "original=0" asks for the original just as
    // "original=true" does.
    const bool original = request.queryCount("original") > 0;
    if (original)
        zqLogDebug(u"#webserver Original asset requested for UID: "_s + uid);
    const LocalWebServer::Lookup found = (*assetSource)(uid, original);
    if (const auto *missing = std::get_if<LocalWebServer::Missing>(&found)) {
        // The reason goes to the log alone; the client gets the same 404 for all three.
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
        return refusal(404);
    }
    const auto &asset = std::get<LocalWebServer::Asset>(found);
    // A browser saves the file instead of showing it as a page of this origin.
    return HttpAnswer{200,
                      asset.mimeType.isEmpty() ? "application/octet-stream" : asset.mimeType.toStdString(),
                      {{"Content-Disposition", "attachment"}},
                      asset.bytes};
}

LocalWebServer::LocalWebServer(AssetSource source)
    : d(std::make_unique<LocalWebServerPrivate>(std::move(source)))
{
}

// Has to run while d still exists. With the default bound, destruction can block for up to ten
// seconds.
LocalWebServer::~LocalWebServer()
{
    stop();
}

// IPv4 comes first because it settles the port; ::1 is optional and its failure is only logged.
// The port and the routes are ready before the loop starts, so the first request already finds
// them.
bool LocalWebServer::start()
{
    if (isListening())
        return true;
    const int ipv4 = listenOn("127.0.0.1", 0);
    const int chosen = ipv4 >= 0 ? portOf(ipv4) : -1;
    if (chosen <= 0) {
        if (ipv4 >= 0)
            ::close(ipv4);
        zqLogError(u"#webserver Failed to start web server: no port on 127.0.0.1"_s);
        d->port = -1;
        return false;
    }
    std::vector<int> listeners{ipv4};
    // Both sockets need one number, since the Host check and the URLs know a single port: if the
    // system chose 40123, ::1 is tried on 40123.
    if (const int ipv6 = listenOn("::1", chosen); ipv6 >= 0)
        listeners.push_back(ipv6);
    else
        zqLogInfo(u"#webserver ::1 is not available; listening on 127.0.0.1 only"_s);
    d->port = chosen;

    // The routes hold copies of token and port, and the handler shares ownership of the routes, so
    // a request that outlives stop() does not reach into d.
    auto routes =
        std::make_shared<const LocalWebServerRoutes>(LocalWebServerRoutes{d->source, d->token, chosen});
    d->loop = std::make_unique<HttpConnectionLoop>(
        [routes](int socket, const HttpRequestHeadReader &reader) {
            // Taken before the lookup, so a slow source uses up part of the time left for writing.
            const auto deadline = std::chrono::steady_clock::now() + answerDeadline;
            switch (reader.state()) {
            case HttpRequestHeadReader::State::complete:
                break;
            case HttpRequestHeadReader::State::tooLarge:
                zqWriteHttpAnswer(socket, withSafeHeaders(refusal(431)), nullptr, deadline);
                return;
            // Also covers a reader still in the reading state, a head that never reached its end.
            default:
                zqWriteHttpAnswer(socket, withSafeHeaders(refusal(400)), nullptr, deadline);
                return;
            }
            HttpAnswer answer;
            // The source is a callback and may throw. The exception's text goes to the log; the
            // client sees only a 500.
            try {
                answer = routes->answer(reader.head());
            } catch (const std::exception &error) {
                zqLogError(u"#webserver a request failed inside the server: "_s
                           + QString::fromUtf8(error.what()));
                answer = refusal(500);
            }
            zqWriteHttpAnswer(socket, withSafeHeaders(std::move(answer)), &reader.head(), deadline);
        },
        limits);
    d->loop->start(std::move(listeners));
    zqLogInfo(u"#webserver Server has started. Open at http://localhost:%1/"_s.arg(chosen));
    return true;
}

// Dropping the loop is what makes isListening() false. port() keeps its last number and the token
// stays, so a later start() uses the same token, on a newly chosen port.
void LocalWebServer::stop(std::chrono::milliseconds bound)
{
    if (!d->loop)
        return;
    if (!d->loop->stop(bound))
        zqLogWarning(u"#webserver a request still runs after the stop; it ends on its own"_s);
    d->loop.reset();
    zqLogInfo(u"#webserver stopped"_s);
}

bool LocalWebServer::isListening() const
{
    return d->loop != nullptr;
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
    const std::optional<QUrl> welcome = welcomeUrl();
    if (!welcome)
        return std::nullopt;
    return assetUrlAt(*welcome, d->token, uid, original);
}

// Keeps scheme, host and port of the welcome address and replaces path and query: uid "A1" with
// original set gives "/asset/A1?original=true&token=...".
std::optional<QUrl> LocalWebServer::assetUrlAt(const QUrl &welcome,
                                               const QByteArray &token,
                                               const QString &uid,
                                               bool original)
{
    // The same rule answer() applies, so no address is built that the server would refuse for its
    // uid.
    if (!zqIsPlausibleUid(uid.toStdString()))
        return std::nullopt;
    QUrl url = welcome;
    url.setPath(u"/asset/"_s + uid);
    QUrlQuery query;
    if (original)
        query.addQueryItem(u"original"_s, u"true"_s);
    query.addQueryItem(QString::fromLatin1(tokenKey), QString::fromLatin1(token));
    url.setQuery(query);
    return url;
}

QUrl LocalWebServer::withoutToken(const QUrl &assetUrl)
{
    QUrl url = assetUrl;
    QUrlQuery query(url);
    query.removeAllQueryItems(QString::fromLatin1(tokenKey));
    // A null string removes the query along with its "?"; an empty one would leave the "?" behind.
    // "?original=true&token=ab" becomes "?original=true".
    url.setQuery(query.isEmpty() ? QString() : query.query(QUrl::FullyEncoded));
    return url;
}
