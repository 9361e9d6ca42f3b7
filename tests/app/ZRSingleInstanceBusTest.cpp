// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRSingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Each instance on a bus connection of its own, as two launches would have; the bus is a private one
// that dbus-run-session starts for this test.
class ZRSingleInstanceBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "this test runs under dbus-run-session, which CTest starts for it";
    }

    void TearDown() override
    {
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection connection(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    QStringList m_connections;
};

TEST_F(ZRSingleInstanceBusTest, LaterLaunchesHandTheirItemsToTheOwnerOfTheName)
{
    ZRSingleInstance running(connection(u"dk-first"_s));
    ASSERT_EQ(running.start({}), ZRSingleInstance::Role::running);
    QSignalSpy activated(&running, &ZRSingleInstance::activated);

    const QStringList items = {u"file:///data/a.pdf"_s, u"file:///data/b%20c.pdf"_s};
    ZRSingleInstance later(connection(u"dk-second"_s));
    EXPECT_EQ(later.start(items), ZRSingleInstance::Role::forwarded);
    // The later launch served this event loop while it waited, so the signal may have come already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }));
    EXPECT_EQ(activated.at(0).at(0).toStringList(), items);

    ZRSingleInstance bare(connection(u"dk-third"_s));
    EXPECT_EQ(bare.start({}), ZRSingleInstance::Role::forwarded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 2; }));
    EXPECT_EQ(activated.at(1).at(0).toStringList(), QStringList());
}

TEST_F(ZRSingleInstanceBusTest, SecondLaunchOfTheApplicationForwardsTwoFilesAndExitsZero)
{
    ZRSingleInstance running(connection(u"dk-running"_s));
    ASSERT_EQ(running.start({}), ZRSingleInstance::Role::running);
    QSignalSpy activated(&running, &ZRSingleInstance::activated);

    QTemporaryDir folder;
    const QString root = QDir(folder.path()).canonicalPath();
    QProcess launch;
    launch.setWorkingDirectory(root);
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    launch.start(QStringLiteral(DK_APP_EXECUTABLE), {u"receipt.pdf"_s, u"in folder/invoice.pdf"_s});
    ASSERT_TRUE(launch.waitForStarted());
    // The launch waits for our answer, which this event loop gives.
    ASSERT_TRUE(activated.wait(60000));
    ASSERT_TRUE(launch.waitForFinished(60000));
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0);
    // Paths are made absolute where the launch was started.
    const QStringList expected = {
        QUrl::fromLocalFile(root + u"/receipt.pdf"_s).toString(QUrl::FullyEncoded),
        QUrl::fromLocalFile(root + u"/in folder/invoice.pdf"_s).toString(QUrl::FullyEncoded)};
    EXPECT_EQ(activated.at(0).at(0).toStringList(), expected);
}

} // namespace
