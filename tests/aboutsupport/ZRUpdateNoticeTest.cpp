// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRUpdateNotice.h"

#include "foundation/ZqUserDefaults.h"
#include "settings/ZqDefaults.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Answers every request with the version text and keeps the requests it saw.
class VersionServer
{
public:
    // No port is given, so the system picks a free one and address reads it back. A constructor
    // cannot use the ASSERT macros of GoogleTest, hence EXPECT.
    explicit VersionServer(QByteArray version)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, version] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, version] {
                    requests.append(socket->readAll());
                    // The length is computed from the text, so an answer of several lines is
                    // announced correctly as well.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(version.size()) + "\r\nConnection: close\r\n\r\n"
                                  + version);
                    // Closes only after the pending bytes are written; abort would drop them.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QString address(const QString &path) const
    {
        // The path brings its own leading slash and may carry a query.
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
};

// Holds what the services point to and capture, so it is declared before the notice that uses
// them.
struct NoticeFixture {
    QTemporaryDir folder;
    ZqUserDefaults defaults{folder.filePath(u"settings.ini"_s)};
    QNetworkAccessManager network;
    // The clock the notice is given. A test moves it forward instead of waiting.
    QDateTime now = QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);
    QStringList notices;

    ZRUpdateNotice::Services services()
    {
        // In order: settings, network, the version to compare with, the clock, and the call that
        // receives a newer version.
        return {&defaults,
                &network,
                u"3.1"_s,
                [this] { return now; },
                [this](const QString &version) { notices.append(version); }};
    }
};

} // namespace

TEST(ZRUpdateNoticeTest, OffByDefaultSendsNothing)
{
    NoticeFixture fixture;
    VersionServer server("3.2\n");
    // The address is set and the server would offer a newer version, so the refusal has to come
    // from the setting that is off by default.
    fixture.defaults.setValue(QString::fromLatin1(ZRUpdateNotice::addressKey), server.address(u"/version"_s));
    ZRUpdateNotice notice(fixture.services());
    EXPECT_FALSE(notice.checkIfDue());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(ZRUpdateNoticeTest, OptInChecksAtMostDailyWithoutIdentifiers)
{
    NoticeFixture fixture;
    VersionServer server("3.2\n");
    ZqDefaults(&fixture.defaults).setAutomaticUpdates(true);
    fixture.defaults.setValue(QString::fromLatin1(ZRUpdateNotice::addressKey),
                              server.address(u"/version?cid=abc&aid=def"_s));
    ZRUpdateNotice notice(fixture.services());
    // Made before the check starts, so that the signal cannot be missed.
    QSignalSpy finished(&notice, &ZRUpdateNotice::checkFinished);
    ASSERT_TRUE(notice.checkIfDue());
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests.first();
    // The configured address has the query cid=abc&aid=def, yet the request line holds the bare
    // path: the query is cut off before sending.
    EXPECT_TRUE(request.startsWith("GET /version HTTP/1.1\r\n")) << request.constData();
    // The version passed in the services is 3.1, and it must not be told to the server.
    EXPECT_FALSE(request.contains("3.1")) << request.constData();
    EXPECT_FALSE(request.contains("Cookie")) << request.constData();
    EXPECT_EQ(fixture.notices, QStringList{u"3.2"_s});

    // 23 hours after the check the next is not yet due; 2 more make 25, which is past a day. The
    // last call is asked just for its answer, and its reply is not awaited.
    fixture.now = fixture.now.addSecs(23 * 3600);
    EXPECT_FALSE(notice.checkIfDue());
    fixture.now = fixture.now.addSecs(2 * 3600);
    EXPECT_TRUE(notice.checkIfDue());
}

TEST(ZRUpdateNoticeTest, VersionsCompareByTheirNumbers)
{
    // Compared as text, 3.10 would come before 3.9; as numbers 10 is above 9.
    EXPECT_TRUE(ZRUpdateNotice::isNewer(u"3.10"_s, u"3.9"_s));
    EXPECT_FALSE(ZRUpdateNotice::isNewer(u"3.1"_s, u"3.1"_s));
    // An answer that is no version, such as a web page, does not count as newer.
    EXPECT_FALSE(ZRUpdateNotice::isNewer(u"<html>"_s, u"3.1"_s));
    // The second number decides, 0 against 1, so the 9 after it no longer matters.
    EXPECT_FALSE(ZRUpdateNotice::isNewer(u"3.0.9"_s, u"3.1"_s));
}

TEST(ZRUpdateNoticeTest, FollowsTheSettingsTellMeAndIncludeTestVersions)
{
    struct Case {
        const char *name;
        bool tellMe;
        bool testVersions;
        QStringList notices;
    };

    // The server offers 3.2 and 3.3 on two lines. Releases alone lead to 3.2, with test versions
    // 3.3 is named and 3.2 is not, and test versions have no effect while notices are off.
    const Case cases[] = {
        {"off", false, true, {}},
        {"releases only", true, false, {u"3.2"_s}},
        {"test versions too", true, true, {u"3.3"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoticeFixture fixture;
        VersionServer server("3.2\n3.3\n");
        fixture.defaults.setValue(QString::fromLatin1(ZRUpdateNotice::addressKey), server.address(u"/v"_s));
        // As the two switches of the general settings write them.
        ZqDefaults settings(&fixture.defaults);
        settings.setAutomaticUpdates(c.tellMe);
        settings.setBeta(c.testVersions);
        ZRUpdateNotice notice(fixture.services());
        QSignalSpy finished(&notice, &ZRUpdateNotice::checkFinished);
        EXPECT_EQ(notice.checkIfDue(), c.tellMe);
        // With notices off no check starts and no signal comes, so waiting would just use up the
        // ten seconds and fail.
        if (c.tellMe) {
            ASSERT_TRUE(finished.wait(10000));
        }
        EXPECT_EQ(fixture.notices, c.notices);
        EXPECT_EQ(server.requests.size(), c.tellMe ? 1 : 0);
    }
}
