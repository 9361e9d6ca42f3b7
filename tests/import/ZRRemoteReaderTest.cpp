// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/net/ZRRemoteReader.h"

#include "ZRImportOperationProbe.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportTypes.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/RenderedText.h"
#include "support/ZqLogRecorder.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace
{

// A tiny HTTP server on 127.0.0.1 that answers each path with what its table says: a body with a type,
// a redirect, or silence.
class StubHttpServer
{
public:
    // Aggregate filled by position in SetUp, so the order of the fields matters: body, type,
    // location, silent, claimedLength.
    struct Answer {
        QByteArray body;
        QByteArray type = "application/octet-stream";
        QByteArray location;       // a redirect when set
        bool silent = false;       // never answers
        qint64 claimedLength = -1; // a Content-Length other than the body's
    };

    StubHttpServer()
    {
        // No port is given, so the system picks a free one and test runs side by side do not
        // collide. url() reads the port back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                // Sockets belong to the server object and would otherwise pile up until it is
                // destroyed.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }

    // Keyed by the path as it stands in the request line, with its leading slash. The table is
    // looked up at each request, so a test may add entries after SetUp.
    std::map<QByteArray, Answer> answers;

private:
    // Answers by the first rule that fits: unknown path, silence, redirect, body. The answering
    // branches end with disconnectFromHost, which still sends what was written before it closes.
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // "GET /a.pdf HTTP/1.1" split at the spaces has "/a.pdf" at index 1. With fewer parts
        // value(1) is empty instead of out of range, and the request ends in the 404 branch.
        const QByteArray path = request.split(' ').value(1);
        const auto found = answers.find(path);
        if (found == answers.end()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Answer &a = found->second;
        // The connection stays open without a byte sent, so the reader has to give up by its own
        // time limit.
        if (a.silent)
            return;
        if (!a.location.isEmpty()) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + a.location
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // With the default of -1 the header tells the true size. For /claims-big.pdf it announces
        // 1073741824 bytes while 8 follow.
        const qint64 length = a.claimedLength >= 0 ? a.claimedLength : a.body.size();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + a.type + "\r\nContent-Length: "
                      + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" + a.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

class ZRRemoteReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short limits keep the failing cases quick: 500 ms to connect, 1500 ms in total and a
        // size cap of 4096. They are set on the class, not on one operation, so TearDown has to
        // put the defaults back.
        ZRImportOperation::setRemoteLimits(std::chrono::milliseconds(500),
                                           std::chrono::milliseconds(1500),
                                           4096);
        server.answers["/a.pdf"] = {"%PDF-1.7 tiny", "application/pdf"};
        server.answers["/login.pdf"] = {"<html>Please log in</html>", "text/html"};
        // 4 + 8192 = 8196 bytes with an honest length, which is over the cap of 4096.
        server.answers["/big.pdf"] = {QByteArray("%PDF") + QByteArray(8192, 'x'), "application/pdf"};
        server.answers["/claims-big.pdf"] = {"%PDF-1.7", "application/pdf", {}, false, 1 << 30};
        server.answers["/silent.pdf"] = {{}, {}, {}, true};
        server.answers["/empty.pdf"] = {{}, "application/pdf"};
        server.answers["/i.png"] = {"\x89PNG\r\n\x1A\nrest", "image/png"};
        server.answers["/login.png"] = {"<html>Please log in now</html>", "text/html"};
        // The target is relative, so the reader must resolve it against the address it asked for
        // to reach /a.pdf.
        server.answers["/hop.pdf"] = {{}, {}, "/a.pdf"};
        server.answers["/to-file.pdf"] = {{}, {}, "file:///etc/passwd"};
        // Redirects to itself, so the load ends only if the reader stops following at some point.
        server.answers["/loop.pdf"] = {{}, {}, "/loop.pdf"};
    }

    void TearDown() override
    {
        ZRImportOperation::setRemoteLimits(ZRRemoteReader::defaultConnectTimeout,
                                           ZRRemoteReader::defaultTotalTimeout,
                                           ZRRemoteReader::defaultSizeCap);
    }

    // The case the load ends with, or none when it read the answer.
    std::optional<ImportError::Case> load(const QString &path, ZRImportTypes::Kind kind)
    {
        // A failed load is reported by an exception. Other exception types are not caught here and
        // fail the test.
        try {
            ZRImportOperationProbe::run(*operation).loadDataFromURL(server.url(path), kind);
        } catch (const ImportError &error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    StubHttpServer server;
    // Declared before the operation, since members are initialised in this order and the operation
    // is built from the library.
    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::shared_ptr<ZRImportOperation> operation = std::make_shared<ZRImportOperation>(library);
};

TEST_F(ZRRemoteReaderTest, AnswersAreCheckedByTypeSizeAndTime)
{
    using Kind = ZRImportTypes::Kind;
    using Case = ImportError::Case;

    // The log column counts for failing rows alone. /missing.pdf has no entry in the server's
    // table and so stands for a 404.
    const struct {
        const char *path;
        Kind kind;
        std::optional<Case> result;
        const char *log;
    } cases[] = {
        {"/a.pdf", Kind::pdf, std::nullopt, ""},
        {"/hop.pdf", Kind::pdf, std::nullopt, ""},
        {"/login.pdf", Kind::pdf, Case::unexpectedContentType, "#import Remote URL returned non-PDF content"},
        {"/empty.pdf", Kind::pdf, Case::fileHasNoContent, "#import Remote file is empty: "},
        {"/big.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/claims-big.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/silent.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/missing.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/to-file.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/loop.pdf", Kind::pdf, Case::dataMissing, "#import Failed to load remote URL "},
        {"/i.png", Kind::image, std::nullopt, ""},
        {"/login.png",
         Kind::image,
         Case::unexpectedContentType,
         "#import Remote URL returned non-image content"},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ZqLogRecorder log;
        ZRImportOperationPrivate &state = ZRImportOperationProbe::state(*operation);
        // All rows share one operation. Without the reset, the data of an earlier good row would
        // still be there when a failing row checks that none was stored.
        state.data.reset();
        EXPECT_EQ(load(QString::fromLatin1(c.path), c.kind), c.result);
        if (c.result) {
            EXPECT_FALSE(state.data) << "a failed load leaves the data alone";
            EXPECT_EQ(log.messages(ZqLogLevel_warning, QString::fromLatin1(c.log)).size(), 1);
        } else {
            ASSERT_TRUE(state.data);
            // A plain load stores the bytes unchanged in both places; they part only when a
            // picture is converted, as in the next test.
            EXPECT_EQ(state.data, state.originalData);
        }
    }
    // The last row, /login.png, was refused, so the type is still the one left by /i.png before
    // it.
    EXPECT_EQ(ZRImportOperationProbe::state(*operation).uti, u"image/png"_s);
}

TEST_F(ZRRemoteReaderTest, RemotePictureBecomesAPdfAsALocalOneDoes)
{
    // A complete picture is needed here, as it is converted. The body of /i.png has just the
    // signature and filler, which is enough for a load but not for drawing a page.
    const QByteArray png = plainPng(QSize(80, 40));
    server.answers["/scan.png"] = {png, "image/png"};

    ZRImportOperationPrivate &state = ZRImportOperationProbe::state(*operation);
    // processRemoteContent takes no address; it works on the one in the state, so this must be set
    // first.
    state.url = server.url(u"/scan.png"_s);
    ZRImportOperationProbe::run(*operation).processRemoteContent();
    ASSERT_TRUE(state.data);
    EXPECT_TRUE(state.data->startsWith("%PDF"));
    // The downloaded picture is kept beside the PDF made from it.
    EXPECT_EQ(state.originalData, png);
    ASSERT_TRUE(state.uti);
    EXPECT_TRUE(ZRImportTypes::conforms(*state.uti, ZRImportTypes::Kind::pdf));
}

TEST_F(ZRRemoteReaderTest, OnlyHttpAddressesAreRead)
{
    // No server is needed, as the addresses are refused by their form. The last one has the right
    // scheme but no host.
    ZRRemoteReader reader;
    for (const char *address :
         {"file:///etc/passwd", "ftp://127.0.0.1/a.pdf", "data:text/plain,hi", "http:///x"}) {
        EXPECT_EQ(reader.read(QUrl(QString::fromLatin1(address))).outcome, ZRRemoteReader::Outcome::refused)
            << address;
    }
}

} // namespace
