// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqUserNotifications.h"

#include "foundation/ZqLogger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Shows notifications over D-Bus and decides when reminders are due. A reminder waits in m_pending
// until the single-shot timer runs deliverDue(), which hands it to the sender with its category's
// actions; the sender's callback later brings the service's id, kept in m_delivered so that the
// notification can be closed. Each change that can move the next due time goes through rearm() or
// stops the timer.
const QString serviceName = u"org.freedesktop.Notifications"_s;
const QString objectPath = u"/org/freedesktop/Notifications"_s;
const QString interfaceName = u"org.freedesktop.Notifications"_s;

// Timers wait at most this long, so that a far date never overflows the timer and a clock that jumped
// (suspend, a change of time zone) is looked at again soon.
constexpr qint64 longestWaitMilliseconds = 15 * 60 * 1000;

} // namespace

ZqDBusNotificationSender::ZqDBusNotificationSender(QObject *parent)
    : QObject(parent)
{
    // The connection is made by the slot's name and signature, so onActionInvoked must stay a slot
    // taking quint32 and QString, the types the signal carries.
    QDBusConnection::sessionBus().connect(serviceName,
                                          objectPath,
                                          interfaceName,
                                          u"ActionInvoked"_s,
                                          this,
                                          SLOT(onActionInvoked(quint32, QString)));
}

void ZqDBusNotificationSender::show(const ZqNotificationContent &content,
                                    const QList<ZqNotificationAction> &actions,
                                    std::function<void(quint32)> onShown)
{
    QStringList actionList;
    // The protocol wants one flat list of alternating keys and labels: two actions become four
    // strings.
    for (const ZqNotificationAction &action : actions)
        actionList << action.identifier << action.title;
    QVariantMap hints;
    if (!content.categoryIdentifier.isEmpty())
        hints.insert(u"x-dorvane-kestrum-category"_s, content.categoryIdentifier);
    // The prefix keeps the caller's keys apart from standard hints such as "image-path".
    for (auto it = content.userInfo.cbegin(); it != content.userInfo.cend(); ++it)
        hints.insert(u"x-dorvane-kestrum-"_s + it.key(), it.value());
    if (content.defaultSound)
        hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    if (!content.imagePath.isEmpty())
        hints.insert(u"image-path"_s, QUrl::fromLocalFile(content.imagePath).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, u"Notify"_s);
    // The order is fixed by the protocol: application name, id to replace (0 for a new
    // notification), icon, summary, body, actions, hints, timeout (-1 leaves it to the service).
    call << QCoreApplication::applicationName() << quint32(0) << QString() << content.title
         << content.subtitle << actionList << hints << qint32(-1);
    // Asynchronous: the main thread never waits for the desktop's service.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // With this sender as context, destroying it before the reply means that onShown is never
    // called.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, onShown = std::move(onShown)] {
        watcher->deleteLater();
        const QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError()) {
            zqLogError(u"#notify Error scheduling notification: %1"_s.arg(reply.error().message()));
            if (onShown)
                onShown(0);
            return;
        }
        if (onShown)
            onShown(reply.value());
    });
}

void ZqDBusNotificationSender::close(quint32 id)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, u"CloseNotification"_s);
    call << id;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void ZqDBusNotificationSender::onActionInvoked(quint32 id, const QString &actionKey)
{
    Q_EMIT actionInvoked(id, actionKey);
}

ZqReminderScheduler::ZqReminderScheduler(ZqNotificationSender *sender,
                                         std::function<QDateTime()> clock,
                                         QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
    m_timer.setSingleShot(true);
    // Accuracy of about a second is enough for minute triggers; a timer that fires early finds
    // nothing due and is armed again.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ZqReminderScheduler::deliverDue);
}

void ZqReminderScheduler::add(const QString &identifier,
                              const ZqNotificationContent &content,
                              const QDateTime &trigger)
{
    // Triggers have minute precision.
    QDateTime minute = trigger;
    // Seconds are cut, not rounded: 10:42:37 becomes 10:42:00, so a reminder added at 10:42:10 for
    // that time is due at once.
    minute.setTime(QTime(trigger.time().hour(), trigger.time().minute()));
    m_pending.insert(identifier, {content, minute});
    rearm();
}

void ZqReminderScheduler::removeAllPending()
{
    m_pending.clear();
    m_timer.stop();
}

void ZqReminderScheduler::removeAllDelivered()
{
    for (quint32 id : std::as_const(m_delivered))
        m_sender->close(id);
    m_delivered.clear();
}

void ZqReminderScheduler::deliverDue()
{
    const QDateTime now = m_clock();
    // Due identifiers are collected first, because take() below changes the map and would upset
    // the iteration.
    QStringList due;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.value().trigger <= now)
            due << it.key();
    }
    for (const QString &identifier : std::as_const(due)) {
        // Taken out before it is shown, so a reminder whose delivery fails is not tried again.
        const Pending request = m_pending.take(identifier);
        QList<ZqNotificationAction> actions;
        // Without a matching category the notification gets no actions; among categories with the
        // same identifier the last one wins.
        for (const ZqNotificationCategory &category : std::as_const(m_categories)) {
            if (category.identifier == request.content.categoryIdentifier)
                actions = category.actions;
        }
        // The answer may come after the scheduler is gone, hence the guarded pointer. A failure,
        // id 0, is not remembered for closing but is still announced by delivered().
        m_sender->show(request.content, actions, [self = QPointer(this), identifier](quint32 id) {
            if (!self)
                return;
            if (id != 0)
                self->m_delivered.append(id);
            Q_EMIT self->delivered(identifier, id);
        });
    }
    rearm();
}

void ZqReminderScheduler::rearm()
{
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    QDateTime next = m_pending.first().trigger;
    for (const Pending &request : std::as_const(m_pending))
        next = std::min(next, request.trigger);
    // A trigger three hours off (10,800,000 ms) waits 900,000 ms; deliverDue() then finds nothing
    // due and rearms for the rest. A past trigger gives 0 and fires on the next turn of the event
    // loop.
    const qint64 wait = std::clamp<qint64>(m_clock().msecsTo(next), 0, longestWaitMilliseconds);
    m_timer.start(int(wait));
}
