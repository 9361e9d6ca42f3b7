// SPDX-License-Identifier: AGPL-3.0-or-later
// Requests no honest client sends: the server must neither fall over nor hand out anything but the
// files its source names for a plain uid.
#include "web/LocalWebServer.h"
#include "web/RawHttp.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Starts a LocalWebServer for each test and sends it broken, slow or greedy requests over raw
// loopback sockets. The source behind the server knows two documents and notes each uid it is
// asked for, so a test can check the answer and also whether the request got as far as a lookup.
// The text "secret-pdf" marks the content that must not leak. expectServing then makes an honest
// request, to show that the server has survived. Server and clients share one process, which is
// what makes counting descriptors possible.
class LocalWebServerHostileTest : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // without a port.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Ends with its own line end, so further fields or the closing empty line can follow directly.
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"; }

    std::string token() const { return server.token().toStdString(); }

    // The server still serves an honest request.
    void expectServing()
    {
        // This request asks the source for "doc-1", so a test that expects no lookups has to read
        // askedUids before calling this.
        const std::string answer = zqRawHttpExchange(server.port(),
                                                     "GET /asset/doc-1?token=" + token() + " HTTP/1.1\r\n"
                                                         + host() + "Connection: close\r\n\r\n");
        EXPECT_EQ(zqRawHttpStatus(answer), 200);
        EXPECT_NE(answer.find("secret-pdf"), std::string::npos);
    }

    // Returns a copy under the lock, as the source may be running on a server thread at the same
    // time.
    QStringList askedUids() const
    {
        std::lock_guard guard(m_lock);
        return m_asked;
    }

    // This lock and the list are declared before the server so that they are destroyed after it;
    // the server's source uses both.
    mutable std::mutex m_lock;
    QStringList m_asked;
    // Notes the uid before deciding, so unknown ones are listed as well, and repeated ones each
    // time. The lock is held for the append alone.
    LocalWebServer server{[this](const QString &uid, bool) -> LocalWebServer::Lookup {
        {
            std::lock_guard guard(m_lock);
            m_asked.append(uid);
        }
        if (uid == u"doc-1"_s)
            return LocalWebServer::Asset{"secret-pdf", u"application/pdf"_s};
        // Ten bytes, each digit equal to its own offset, so a range can be read off the body:
        // bytes 2-4 are "234".
        if (uid == u"ten"_s)
            return LocalWebServer::Asset{"0123456789", u"application/pdf"_s};
        return LocalWebServer::Missing::documentNotFound;
    }};
};

// The descriptors this process has open now.
int openDescriptors()
{
    // The listing opens a descriptor itself and may count it. That happens on each call, so it
    // cancels out when two counts are subtracted.
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A connected socket to a loopback port, or -1.
int connectTo(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address have to be in network byte order.
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// The body of an answer, after its head.
std::string bodyOf(const std::string &answer)
{
    // An answer without the empty line after its head, or no answer at all, gives an empty body.
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

} // namespace

TEST_F(LocalWebServerHostileTest, MalformedRequestsAreRefused)
{
    struct Case {
        const char *name;
        std::string request;
    };

    // NoEndOfHeaders has a valid path and token and lacks only the closing empty line, so it must
    // not be served on the strength of its first line. The large cases use sizes far beyond a
    // normal head, in one line, in one field and in the number of fields.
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
        // Any status but 200 will do, since these cases break different rules.
        EXPECT_NE(zqRawHttpStatus(answer), 200);
        EXPECT_EQ(answer.find("secret-pdf"), std::string::npos);
    }
    // Has to come before expectServing, which adds an honest lookup to the list.
    EXPECT_TRUE(askedUids().isEmpty());
    expectServing();
}

TEST_F(LocalWebServerHostileTest, TraversalsNeverReachTheSource)
{
    // Each path carries the valid token, so a refusal is due to the path and not to a missing
    // token.
    const std::string query = "?token=" + token();
    // Several paths begin with the existing "doc-1": cutting the uid at a slash, or at the zero
    // byte that "%00" decodes to, would serve its content. The last path has an empty uid.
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
        // Would appear if the system's password file had been read, as its entry for root begins
        // that way.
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
            // The head breaks off in the middle of the Host field, and the end of sending is not
            // announced as it is for the malformed requests. The server can give up only by its
            // own time limit.
            EXPECT_NE(zqRawHttpStatus(zqRawHttpExchange(server.port(), "GET / HTTP/1.1\r\nHost: 127.0")),
                      200);
        });
    }
    // Joined before the honest request, so that it finds the server after all eight have been
    // dropped; a std::thread destroyed without a join would end the process.
    for (std::thread &thread : slow)
        thread.join();
    expectServing();
}

TEST_F(LocalWebServerHostileTest, ManyIdleConnectionsHoldFewDescriptors)
{
    // Taken with the server already running, so its own listening descriptors are not counted as
    // growth.
    const int before = openDescriptors();
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int socket = connectTo(server.port());
        ASSERT_GE(socket, 0);
        idle.push_back(socket);
    }
    // Connected after all the idle ones, so served only once the server has taken them all.
    expectServing();
    // The 300 client sockets are open in this process too and are taken off. With 20 descriptors
    // before and 335 now, 335 - 20 - 300 leaves 15 for the server's side.
    const int serverSide = openDescriptors() - before - int(idle.size());
    EXPECT_LE(serverSide, 40);
    // The connections closed to make room see their end.
    int ended = 0;
    for (const int socket : idle) {
        pollfd polled{socket, POLLIN, 0};
        char byte = 0;
        // Does not wait: a socket counts only if it is readable now and recv returns 0, which is
        // an orderly close by the server. One still open, or ended by an error, is not counted.
        if (::poll(&polled, 1, 0) == 1 && ::recv(socket, &byte, 1, MSG_DONTWAIT) == 0)
            ++ended;
        ::close(socket);
    }
    // Fits the bound above: if the server keeps at most 40 connections, at least 260 of the 300
    // must have been closed.
    EXPECT_GE(ended, 300 - 40);
}

TEST_F(LocalWebServerHostileTest, AHeadThatComesSlowlyIsCutOffAtItsDeadline)
{
    // Clients that send one byte of a head that never ends every 100 ms, more of them than the server
    // has threads; each must be cut off by the server, not by the end of its bytes.
    std::atomic<int> cutOff = 0;
    std::vector<std::thread> slow;
    for (int i = 0; i < 8; ++i) {
        slow.emplace_back([this, &cutOff] {
            const int socket = connectTo(server.port());
            // More than 600 bytes at up to 100 ms each take over a minute, so the server's
            // deadline has to come first. A client that gets through all its bytes does not count
            // as cut off.
            const std::string head = "GET / HTTP/1.1\r\n" + host() + "X-Slow: " + std::string(600, 'a');
            for (const char byte : head) {
                pollfd polled{socket, POLLIN, 0};
                // The poll is both the pause between bytes and the check: the socket becomes
                // readable when the server answers or closes. MSG_NOSIGNAL makes a send on a
                // closed connection return an error, where SIGPIPE would end the whole test
                // process.
                if (::poll(&polled, 1, 100) == 1 || ::send(socket, &byte, 1, MSG_NOSIGNAL) != 1) {
                    ++cutOff;
                    break;
                }
            }
            ::close(socket);
        });
    }
    // Served while they trickle.
    expectServing();
    // The count is complete only after the join, and the threads use cutOff by reference, so they
    // must end before it goes.
    for (std::thread &thread : slow)
        thread.join();
    EXPECT_EQ(cutOff.load(), 8);
}

TEST_F(LocalWebServerHostileTest, ARepeatedHostIsRefused)
{
    // The token, the path and the first Host are all valid, which leaves the second Host as the
    // only reason for the 400.
    const std::string request = "GET /asset/doc-1?token=" + token() + " HTTP/1.1\r\n" + host()
                                + "Host: evil.example\r\nConnection: close\r\n\r\n";
    const std::string answer = zqRawHttpExchange(server.port(), request);
    EXPECT_EQ(zqRawHttpStatus(answer), 400);
    EXPECT_EQ(answer.find("secret-pdf"), std::string::npos);
    // The refusal comes before the source is asked.
    EXPECT_TRUE(askedUids().isEmpty());
}

TEST_F(LocalWebServerHostileTest, RangesAreMergedAndBounded)
{
    struct Case {
        const char *name;
        std::string range;
        int status;
        std::vector<std::string> inBody;
    };

    // 2,000 runs that all lie within the ten bytes. Merged they would be the whole file, so the
    // 416 expected for them comes from their number.
    std::string overlapping = "bytes=0-9";
    for (int i = 1; i < 2000; ++i)
        overlapping += ",0-" + std::to_string(i % 10);
    // In Overlapping, 0-3 and 2-5 merge to 0-5 and "-2" is the last two bytes, 8-9. Two runs
    // remain, so each has its own Content-Range inside the answer. Merged leaves one run, and its
    // bytes are "012345". Outside starts at 50 in a file of 10 bytes.
    for (const Case &c : {Case{"One", "bytes=2-4", 206, {"234"}},
                          Case{"Overlapping",
                               "bytes=0-3,2-5,-2",
                               206,
                               {"Content-Range: bytes 0-5/10", "Content-Range: bytes 8-9/10"}},
                          Case{"Merged", "bytes=0-3,2-5", 206, {"012345"}},
                          Case{"Outside", "bytes=50-", 416, {}},
                          Case{"TwoThousand", overlapping, 416, {}}}) {
        SCOPED_TRACE(c.name);
        const std::string answer =
            zqRawHttpExchange(server.port(),
                              "GET /asset/ten?token=" + token() + " HTTP/1.1\r\n" + host()
                                  + "Range: " + c.range + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(zqRawHttpStatus(answer), c.status);
        // Looks through the whole answer, head included, so a text may be a header line or a piece
        // of the body.
        for (const std::string &part : c.inBody)
            EXPECT_NE(answer.find(part), std::string::npos) << part;
        // A refused range must not send any part of the file along.
        if (c.status == 416) {
            EXPECT_TRUE(bodyOf(answer).empty());
        }
    }
    // The single run is the body itself, with its length.
    const std::string one = zqRawHttpExchange(server.port(),
                                              "GET /asset/ten?token=" + token() + " HTTP/1.1\r\n" + host()
                                                  + "Range: bytes=2-4\r\n\r\n");
    // Exact here, where the loop only searched: a single run is sent without the part headers that
    // several runs need, and Content-Length is that of the run, 3, not of the file, 10.
    EXPECT_EQ(bodyOf(one), "234");
    EXPECT_NE(one.find("Content-Range: bytes 2-4/10"), std::string::npos);
    EXPECT_NE(one.find("Content-Length: 3"), std::string::npos);
}
