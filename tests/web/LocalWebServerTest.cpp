// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/LocalWebServer.h"

#include "support/ZqLogRecorder.h"
#include "web/RawHttp.h"

#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A source that knows one document, "doc-1", with a PDF and an original.
LocalWebServer::Lookup knownDocument(const QString &uid, bool original)
{
    if (uid != u"doc-1"_s)
        return LocalWebServer::Missing::documentNotFound;
    // The two assets differ in both bytes and type, so a test can tell from the answer which value
    // of the flag reached the lookup.
    if (original)
        return LocalWebServer::Asset{"original bytes", u"image/png"_s};
    return LocalWebServer::Asset{"%PDF-1.4 bytes", u"application/pdf"_s};
}

std::string pathOf(const QUrl &url)
{
    // Path and query stay, so the token travels along, as in /asset/doc-1?token=...; host and port
    // are dropped because the client or the raw request supplies them.
    return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString();
}

// Gives each test its own started server. Port and token therefore have to be read from the server
// and cannot be written into a test as constants.
class LocalWebServerTest : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    httplib::Client client() const { return httplib::Client("127.0.0.1", server.port()); }

    LocalWebServer server{knownDocument};
};

} // namespace

TEST_F(LocalWebServerTest, AnswersTheFilesOfADocumentAsDownloads)
{
    for (const bool original : {false, true}) {
        SCOPED_TRACE(original);
        const std::optional<QUrl> url = server.assetUrl(u"doc-1"_s, original);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), u"127.0.0.1"_s);
        EXPECT_EQ(url->port(), server.port());
        const httplib::Result result = client().Get(pathOf(*url).c_str());
        // The result is false when no answer arrived at all; an HTTP error status still counts as
        // a result. It has to be checked before the first dereference.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, original ? "original bytes" : "%PDF-1.4 bytes");
        EXPECT_EQ(result->get_header_value("Content-Type"), original ? "image/png" : "application/pdf");
        EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
        // "attachment" makes a browser save the file instead of showing it, and "nosniff" above
        // keeps it from guessing another type than the declared one.
        EXPECT_EQ(result->get_header_value("Content-Disposition"), "attachment");
    }
}

TEST_F(LocalWebServerTest, TheTokenIs128RandomBitsOfThisRun)
{
    // 32 hexadecimal digits of 4 bits each make the 128 bits.
    EXPECT_TRUE(
        QRegularExpression(u"^[0-9a-f]{32}$"_s).match(QString::fromLatin1(server.token())).hasMatch());
    // This server is never started: the token is already there after construction, and two servers
    // in one process must not share it.
    LocalWebServer other(knownDocument);
    EXPECT_NE(other.token(), server.token());
}

TEST_F(LocalWebServerTest, RefusesRequestsWithoutTheTokenOrFromAnotherHost)
{
    const std::string good = pathOf(*server.assetUrl(u"doc-1"_s, false));
    const std::string token = server.token().toStdString();
    // Same length as the real token, so this case cannot be refused for its length.
    const std::string wrongToken = std::string(token.size(), '0');

    struct Case {
        const char *name;
        std::string path;
        std::string host;
    };

    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // ShortToken is a true prefix, 31 of the 32 characters. TwoTokens puts the right token second,
    // which must not make up for the wrong one before it. The last two cases carry a valid token,
    // so only the host can refuse them.
    for (const Case &c : {Case{"NoToken", "/asset/doc-1", host},
                          Case{"WrongToken", "/asset/doc-1?token=" + wrongToken, host},
                          Case{"ShortToken", "/asset/doc-1?token=" + token.substr(0, 31), host},
                          Case{"TwoTokens", "/asset/doc-1?token=" + wrongToken + "&token=" + token, host},
                          Case{"ForeignHost", good, "evil.example:" + std::to_string(server.port())},
                          Case{"NoHost", good, ""}}) {
        SCOPED_TRACE(c.name);
        std::string request = "GET " + c.path + " HTTP/1.1\r\n";
        // The requests are written by hand because an HTTP client would add a Host header itself;
        // an empty host here means the header is left out.
        if (!c.host.empty())
            request += "Host: " + c.host + "\r\n";
        request += "Connection: close\r\n\r\n";
        const std::string answer = zqRawHttpExchange(server.port(), request);
        EXPECT_EQ(zqRawHttpStatus(answer), 403);
        // Each path names doc-1 without the original, whose content contains "PDF", so a refusal
        // that still sent the file would show here.
        EXPECT_EQ(answer.find("PDF"), std::string::npos);
    }
    // The same request with the right token and host is served.
    EXPECT_EQ(zqRawHttpStatus(zqRawHttpExchange(server.port(),
                                                "GET " + good + " HTTP/1.1\r\nHost: " + host
                                                    + "\r\nConnection: close\r\n\r\n")),
              200);
}

// A copy of an address for others to read keeps everything but the token, and no longer opens the file.
TEST_F(LocalWebServerTest, AnAddressWithoutTheTokenKeepsTheRestAndIsRefused)
{
    for (const bool original : {false, true}) {
        SCOPED_TRACE(original);
        const QUrl url = *server.assetUrl(u"doc-1"_s, original);
        const QUrl copy = LocalWebServer::withoutToken(url);
        EXPECT_FALSE(copy.toString().contains(QString::fromLatin1(server.token())));
        EXPECT_EQ(copy.path(), url.path());
        EXPECT_EQ(copy.port(), url.port());
        // Without its token the PDF address has no query left, while the original keeps the flag
        // that selects it.
        EXPECT_EQ(copy.query(), original ? u"original=true"_s : QString());
        EXPECT_EQ(client().Get(pathOf(copy).c_str())->status, 403);
    }
}

TEST_F(LocalWebServerTest, ServesGetAndHeadOnly)
{
    const std::string path = pathOf(*server.assetUrl(u"doc-1"_s, false));
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\nConnection: close\r\n";
    for (const char *method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        SCOPED_TRACE(method);
        // The path holds a valid token and the host is right, so the 405 can only come from the
        // method. The zero length tells the server that no body follows.
        const std::string answer = zqRawHttpExchange(server.port(),
                                                     std::string(method) + " " + path + " HTTP/1.1\r\n" + host
                                                         + "Content-Length: 0\r\n\r\n");
        EXPECT_EQ(zqRawHttpStatus(answer), 405);
    }
    const std::string head =
        zqRawHttpExchange(server.port(), "HEAD " + path + " HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(zqRawHttpStatus(head), 200);
    // HEAD answers with the status of GET but without the file's bytes.
    EXPECT_EQ(head.find("%PDF"), std::string::npos);
}

TEST_F(LocalWebServerTest, TheWelcomePageIsStaticAndEchoesNothing)
{
    httplib::Headers headers{{"X-Probe", "<script>probe</script>"}};
    // No token is sent: the welcome page is served without one. The probes enter through both a
    // header and the query.
    const httplib::Result result = client().Get("/?q=<b>echo</b>", headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("Welcome to Dorvane Kestrum web server."), std::string::npos);
    // Searching for the bare word instead of the whole tag also catches an echo that was escaped.
    EXPECT_EQ(result->body.find("probe"), std::string::npos);
    EXPECT_EQ(result->body.find("echo"), std::string::npos);
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
}

TEST_F(LocalWebServerTest, AnUnknownUidIsNotFoundAndLoggedForTheUser)
{
    ZqLogRecorder log;
    // An address is made even for a uid the lookup does not know; the miss shows only once it is
    // requested.
    const httplib::Result result = client().Get(pathOf(*server.assetUrl(u"nobody"_s, false)).c_str());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    EXPECT_TRUE(result->body.empty());
    EXPECT_EQ(log.messages(ZqLogLevel_error, u"#webserver Document not found for UID: nobody"_s).size(), 1);
}

TEST_F(LocalWebServerTest, ListensOnTheLoopbackAddressesOnly)
{
#if defined(__SANITIZE_THREAD__)
    // A child process started by QProcess corrupts ThreadSanitizer's state, which then ends the program.
    GTEST_SKIP() << "child processes started by QProcess corrupt ThreadSanitizer's state";
#endif
    QProcess ss;
    ss.start(u"ss"_s, {u"-ltnH"_s});
    ASSERT_TRUE(ss.waitForFinished(10000));
    // The colon keeps longer ports apart: ":8123" does not match an address ending in ":18123".
    const QString port = u":%1"_s.arg(server.port());
    int lines = 0;
    for (const QString &line : QString::fromUtf8(ss.readAllStandardOutput()).split(u'\n')) {
        // The padding between columns is collapsed first, so that index 3 is the local address
        // with its port.
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() < 4 || !columns.at(3).endsWith(port))
            continue;
        ++lines;
        const QString address = columns.at(3).chopped(port.size());
        EXPECT_TRUE(address == u"127.0.0.1"_s || address == u"[::1]"_s) << address.toStdString();
    }
    // Without a matching line the loop would have checked nothing and the test would pass empty.
    EXPECT_GE(lines, 1);
}

TEST_F(LocalWebServerTest, NamesNoAddressWhileNotListening)
{
    LocalWebServer idle(knownDocument);
    EXPECT_FALSE(idle.assetUrl(u"doc-1"_s, false));
    EXPECT_EQ(idle.port(), 0);
    // A stopped server has to behave like the one never started: it hands out no address.
    server.stop();
    EXPECT_FALSE(server.assetUrl(u"doc-1"_s, false));
    EXPECT_FALSE(server.welcomeUrl());
}

TEST(LocalWebServerStopTest, StopsInBoundedTimeWhileARequestIsServed)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto server = std::make_unique<LocalWebServer>([&entered, released](const QString &, bool) {
        // A promise can be set only once, so this lookup is good for a single request.
        entered.set_value();
        released.wait();
        return LocalWebServer::Lookup(LocalWebServer::Asset{"late", u"application/pdf"_s});
    });
    ASSERT_TRUE(server->start());
    // Port and path are copied out now, because a stopped server names no address and the thread
    // must not touch the server, which is destroyed while the request runs.
    const int port = server->port();
    const std::string path = server->assetUrl(u"doc-1"_s, false)
                                 ->toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                 .toStdString();
    std::thread request([port, path] { httplib::Client("127.0.0.1", port).Get(path.c_str()); });
    // Stopping before the lookup is entered would test an idle server, so the request has to be
    // inside it first.
    entered.get_future().wait();

    ZqLogRecorder log;
    // The request never ends by itself while the stop waits: the stop must not wait for it unbounded.
    server->stop(std::chrono::milliseconds(200));
    EXPECT_FALSE(server->isListening());
    server.reset();
    // Stopping and then destroying the server must give one warning together, not one each.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#webserver a request still runs"_s).size(), 1);
    // The lookup waits for this, so it comes before the join; a thread destroyed without being
    // joined would end the program.
    release.set_value();
    request.join();
}
