// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRSingleInstance.h"

#include "support/ZqLogRecorder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Where no session bus can be had, later launches reach the running one through the socket.
TEST(ZRSingleInstanceTest, WithoutASessionBusTheSocketCarriesTheLaterLaunch)
{
    const QDBusConnection noBus =
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/dk-bus"_s, u"dk-no-bus"_s);
    ASSERT_FALSE(noBus.isConnected());
    QTemporaryDir folder;
    const QString path = folder.filePath(u"app.socket"_s);

    // A socket file left by a crashed run does not keep the next one from answering.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ZqLogRecorder log;
    ZRSingleInstance running(noBus, path);
    EXPECT_EQ(running.start({}), ZRSingleInstance::Role::running);
    EXPECT_FALSE(log.matching(u"No session bus"_s).empty());
    QSignalSpy activated(&running, &ZRSingleInstance::activated);

    const QStringList items = {u"file:///data/Haus%20%C3%9C/a.pdf"_s, u"dorvane://import?content=JVBERi0"_s};
    ZRSingleInstance later(noBus, path);
    EXPECT_EQ(later.start(items), ZRSingleInstance::Role::forwarded);
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(activated.at(0).at(0).toStringList(), items);

    ZRSingleInstance bare(noBus, path);
    EXPECT_EQ(bare.start({}), ZRSingleInstance::Role::forwarded);
    ASSERT_TRUE(activated.wait());
    EXPECT_EQ(activated.at(1).at(0).toStringList(), QStringList());
    QDBusConnection::disconnectFromBus(u"dk-no-bus"_s);
}

} // namespace
