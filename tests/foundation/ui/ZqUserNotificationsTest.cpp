// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqUserNotifications.h"

#include "foundation/ui/ZRInstallHelpers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

// A stand-in for the desktop's notification service, on a bus connection of its own so that the
// application's calls really travel through the session bus.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The arguments of one Notify call that the tests look at.
    struct Shown {
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
    };

    QList<Shown> shown;
    QList<quint32> closed;

public Q_SLOTS:

    // The slot's name and argument types form the D-Bus method that callers look up, so the unused
    // parameters have to stay.
    quint32 Notify(const QString &appName,
                   quint32 replacesId,
                   const QString &appIcon,
                   const QString &summary,
                   const QString &body,
                   const QStringList &actions,
                   const QVariantMap &hints,
                   int expireTimeout)
    {
        (void)replacesId;
        (void)appIcon;
        (void)expireTimeout;
        shown.append({appName, summary, body, actions, hints});
        // Emitted after the call is recorded, so a test that waits for it finds the entry in the
        // list.
        Q_EMIT notified();
        // The size is taken after the append, so the first notification gets 40 + 1 = 41, the id
        // the tests expect.
        return 40 + quint32(shown.size());
    }

    void CloseNotification(quint32 id)
    {
        closed.append(id);
        Q_EMIT closedNotification();
    }

    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

Q_SIGNALS:
    void notified();
    void closedNotification();
};

class ZqUserNotificationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "this test runs under dbus-run-session, which CTest starts for it";
        // A named connection separate from sessionBus(), which the application side uses.
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                          QStringLiteral("dk-fake-notifications")));
        ASSERT_TRUE(m_connection->isConnected());
        // The object is registered before the service name is claimed, so a caller that finds the
        // name also finds the object.
        ASSERT_TRUE(m_connection->registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                 &service,
                                                 QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_connection->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Undoes SetUp in reverse, which frees the bus name for the next test's service.
    void TearDown() override
    {
        m_connection->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_connection->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("dk-fake-notifications"));
    }

    QDBusConnection &serviceConnection() { return *m_connection; }

    FakeNotificationService service;

private:
    // QDBusConnection has no default constructor, so a pointer holds it until SetUp connects.
    std::unique_ptr<QDBusConnection> m_connection;
};

} // namespace

// Follows one reminder the whole way: scheduled, sent over the bus, recorded by the service,
// reported back with its id, and closed again by that id.
TEST_F(ZqUserNotificationsTest, DueReminderReachesTheNotificationService)
{
    ZqDBusNotificationSender sender;
    const QDateTime now(QDate(2026, 6, 1), QTime(10, 0));
    // The clock is fixed at 10:00, so a reminder dated now is due at once whatever the real time.
    ZqReminderScheduler scheduler(&sender, [now] { return now; });
    ZRInstallHelpers::installReminders(scheduler, {false, 1, 0}, now); // registers the category only
    // Both spies exist before the reminder is added, so no signal can be missed.
    QSignalSpy notified(&service, &FakeNotificationService::notified);
    QSignalSpy delivered(&scheduler, &ZqReminderScheduler::delivered);

    ZRInstallHelpers::addReminderWithDate(scheduler, now);
    // Waiting runs the event loop, which the service in this same process needs to receive the
    // call.
    ASSERT_TRUE(notified.wait(5000));
    ASSERT_EQ(service.shown.size(), 1);
    const FakeNotificationService::Shown &shown = service.shown.first();
    EXPECT_EQ(shown.summary, QStringLiteral("Dorvane Kestrum"));
    EXPECT_EQ(shown.body, QStringLiteral("Are there receipts to be filed?"));
    // Actions travel as a flat list of pairs: the key that comes back, then the label shown.
    EXPECT_EQ(shown.actions, QStringList({"BEGIN_ACTION", "Start Filing"}));
    EXPECT_EQ(shown.hints.value(QStringLiteral("x-dorvane-kestrum-category")).toString(),
              QStringLiteral("DORVANE_REMINDER"));
    EXPECT_TRUE(shown.hints.value(QStringLiteral("x-dorvane-kestrum-reminder")).toBool());

    // The signal may have arrived during the wait above. QSignalSpy::wait() looks only for a new
    // one, so the count is checked first.
    ASSERT_TRUE(delivered.count() > 0 || delivered.wait(5000));
    EXPECT_EQ(delivered.first().at(0).toString(), ZRInstallHelpers::reminderIdentifier(now));
    // The id returned by the service, kept so that the notification can be closed later.
    EXPECT_EQ(delivered.first().at(1).toUInt(), 41u);
    EXPECT_TRUE(scheduler.pendingIdentifiers().isEmpty());

    // Installing again withdraws the delivered reminder from the desktop.
    QSignalSpy closed(&service, &FakeNotificationService::closedNotification);
    ZRInstallHelpers::installReminders(scheduler, {false, 1, 0}, now);
    ASSERT_TRUE(closed.wait(5000));
    // Exactly one close, for the id handed out above.
    EXPECT_EQ(service.closed, QList<quint32>({41}));
}

TEST_F(ZqUserNotificationsTest, FutureRemindersWaitForTheirMinute)
{
    ZqDBusNotificationSender sender;
    QDateTime now(QDate(2026, 6, 1), QTime(9, 59));
    // The clock reads now by reference, so changing the variable moves the scheduler's time.
    ZqReminderScheduler scheduler(&sender, [&now] { return now; });
    ZRInstallHelpers::addReminderWithDate(scheduler, QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    // At 9:59 the 10:00 reminder is not due and must stay pending.
    scheduler.deliverDue();
    EXPECT_EQ(scheduler.pendingIdentifiers().size(), 1); // delivery takes a request out at once
    QSignalSpy notified(&service, &FakeNotificationService::notified);
    now = QDateTime(QDate(2026, 6, 1), QTime(10, 0));
    // The same call delivers once the clock has reached the reminder's minute, with no real
    // waiting for the time to pass.
    scheduler.deliverDue();
    EXPECT_TRUE(notified.wait(5000));
}

TEST_F(ZqUserNotificationsTest, ChosenActionsComeBackFromTheService)
{
    ZqDBusNotificationSender sender;
    QSignalSpy invoked(&sender, &ZqDBusNotificationSender::actionInvoked);
    // Built by hand with the path, interface and name under which the service announces a chosen
    // action.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("ActionInvoked"));
    // The id and the action key. No notification was shown in this test, so the sender passes on
    // the id without having handed it out.
    signal << quint32(41) << QStringLiteral("BEGIN_ACTION");
    // Sent from the connection that owns the service name, so it comes from the sender a listener
    // expects.
    ASSERT_TRUE(serviceConnection().send(signal));
    ASSERT_TRUE(invoked.wait(5000));
    EXPECT_EQ(invoked.first().at(0).toUInt(), 41u);
    EXPECT_EQ(invoked.first().at(1).toString(), QStringLiteral("BEGIN_ACTION"));
}

#include "ZqUserNotificationsTest.moc"
