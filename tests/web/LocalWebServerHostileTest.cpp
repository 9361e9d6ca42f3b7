// SPDX-License-Identifier: AGPL-3.0-or-later
// Requests no honest client sends: the server must neither fall over nor hand out anything but the
// files its source names for a plain uid.
#include "web/LocalWebServer.h"
#include "web/RawHttp.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

class LocalWebServerHostileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }

    std::string token() const { return server.token().toStdString(); }

    // The server still serves an honest request.
    void expectServing()
    {
        const std::string answer = zqRawHttpExchange(server.port(),
                                                     "GET /asset/doc-1?token=" + token() + " HTTP/1.1\r\n"
                                                         + host() + "Connection: close\r\n\r\n");
        EXPECT_EQ(zqRawHttpStatus(answer), 200);
        EXPECT_NE(answer.find("secret-pdf"), std::string::npos);
    }

    QStringList askedUids() const
    {
        std::lock_guard guard(m_lock);
        return m_asked;
    }

    mutable std::mutex m_lock;
    QStringList m_asked;
    LocalWebServer server{[this](const QString &uid, bool) -> LocalWebServer::Lookup {
        {
            std::lock_guard guard(m_lock);
            m_asked.append(uid);
        }
        if (uid == u"doc-1"_s)
            return LocalWebServer::Asset{"secret-pdf", u"application/pdf"_s};
        return LocalWebServer::Missing::documentNotFound;
    }};
};

} // namespace

TEST_F(LocalWebServerHostileTest, MalformedRequestsAreRefused)
{
    struct Case {
        const char *name;
        std::string request;
    };

    const std::vector<Case> cases = {
        {"Garbage", "GARBAGE\r\n\r\n"},
        {"NoPath", "GET\r\n\r\n"},
        {"UnknownVersion", "GET / HTTP/9.9\r\n" + host() + "\r\n"},
        {"Binary", std::string("\x00\x01\x02\xff\xfe GET /\r\n\r\n", 14)},
        {"NoEndOfHeaders", "GET /asset/doc-1?token=" + token() + " HTTP/1.1\r\n" + host()},
        {"HugeRequestLine", "GET /" + std::string(200000, 'a') + " HTTP/1.1\r\n" + host() + "\r\n"},
        {"HugeHeader", "GET / HTTP/1.1\r\n" + host() + "X-Big: " + std::string(100000, 'b') + "\r\n\r\n"},
        {"ManyHeaders",
         [this] {
             std::string request = "GET / HTTP/1.1\r\n" + host();
             for (int i = 0; i < 20000; ++i)
                 request += "X-" + std::to_string(i) + ": v\r\n";
             return request + "\r\n";
         }()},
        {"BodyOnGet",
         "GET / HTTP/1.1\r\n" + host() + "Content-Length: 1000000\r\n\r\n" + std::string(1000, 'c')},
        {"BadChunking", "POST / HTTP/1.1\r\n" + host() + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The end of the sending half tells the server that nothing more comes.
        const std::string answer = zqRawHttpExchange(server.port(), c.request, true);
        EXPECT_NE(zqRawHttpStatus(answer), 200);
        EXPECT_EQ(answer.find("secret-pdf"), std::string::npos);
    }
    EXPECT_TRUE(askedUids().isEmpty());
    expectServing();
}

TEST_F(LocalWebServerHostileTest, TraversalsNeverReachTheSource)
{
    const std::string query = "?token=" + token();
    for (const std::string &path : {"/asset/%2e%2e%2f%2e%2e%2finfo.json" + query,
                                    "/asset/..%2f..%2finfo.json" + query,
                                    "/asset/%2E%2E" + query,
                                    "/asset/doc-1/../../etc/passwd" + query,
                                    "/asset/doc-1%2f..%2f..%2fetc%2fpasswd" + query,
                                    "/asset/%252e%252e%252f" + query,
                                    "/../../etc/passwd" + query,
                                    "/asset/doc-1%00.pdf" + query,
                                    "/asset/" + query}) {
        SCOPED_TRACE(path);
        const std::string answer =
            zqRawHttpExchange(server.port(),
                              "GET " + path + " HTTP/1.1\r\n" + host() + "Connection: close\r\n\r\n");
        EXPECT_EQ(zqRawHttpStatus(answer), 404);
        EXPECT_EQ(answer.find("secret-pdf"), std::string::npos);
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
    // Only plain uids are ever looked up; "%252e%252e%252f" decodes once to "%2e%2e%2f", which is no uid.
    for (const QString &uid : askedUids())
        EXPECT_FALSE(uid.contains(u'.') || uid.contains(u'/') || uid.contains(u'%')) << uid.toStdString();
    expectServing();
}

TEST_F(LocalWebServerHostileTest, SlowClientsDoNotHoldTheServer)
{
    // More silent connections than the server has threads: each holds a thread only until it times out.
    std::vector<std::thread> slow;
    for (int i = 0; i < 8; ++i) {
        slow.emplace_back([this] {
            EXPECT_NE(zqRawHttpStatus(zqRawHttpExchange(server.port(), "GET / HTTP/1.1\r\nHost: 127.0")),
                      200);
        });
    }
    for (std::thread &thread : slow)
        thread.join();
    expectServing();
}
