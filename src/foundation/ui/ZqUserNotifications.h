// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

// What a notification shows.
struct ZqNotificationContent {
    QString title;
    QString subtitle;
    QVariantMap userInfo;
    QString categoryIdentifier;
    bool defaultSound = true;
    // A picture file shown with the notification; it must stay until the service has answered.
    QString imagePath;
};

struct ZqNotificationAction {
    QString identifier;
    QString title;
    bool foreground = false;
};

struct ZqNotificationCategory {
    QString identifier;
    QList<ZqNotificationAction> actions;
};

// The desktop's notification service; the application talks to it only through this interface.
class ZqNotificationSender
{
public:
    virtual ~ZqNotificationSender() = default;
    // Shows the notification without waiting for the service; onShown later receives the service's id
    // for it, or 0 when it failed (the sender logs why).
    virtual void show(const ZqNotificationContent &content,
                      const QList<ZqNotificationAction> &actions,
                      std::function<void(quint32)> onShown) = 0;
    virtual void close(quint32 id) = 0;
};

// freedesktop notifications (org.freedesktop.Notifications) on the session bus.
class ZqDBusNotificationSender : public QObject, public ZqNotificationSender
{
    Q_OBJECT
public:
    explicit ZqDBusNotificationSender(QObject *parent = nullptr);

    void show(const ZqNotificationContent &content,
              const QList<ZqNotificationAction> &actions,
              std::function<void(quint32)> onShown) override;
    void close(quint32 id) override;

Q_SIGNALS:
    // The user chose an action of a notification this sender showed.
    void actionInvoked(quint32 id, const QString &actionIdentifier);

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString &actionKey);
};

// The in-app stand-in for the platform's notification scheduling: pending requests keyed by identifier
// (a new request replaces one with the same identifier), delivered at their minute while the
// application runs, and the delivered ones remembered so that they can be withdrawn. Main thread.
class ZqReminderScheduler : public QObject
{
    Q_OBJECT
public:
    ZqReminderScheduler(ZqNotificationSender *sender,
                        std::function<QDateTime()> clock = {},
                        QObject *parent = nullptr);

    void setCategories(const QList<ZqNotificationCategory> &categories) { m_categories = categories; }

    const QList<ZqNotificationCategory> &categories() const { return m_categories; }

    void add(const QString &identifier, const ZqNotificationContent &content, const QDateTime &trigger);
    void removeAllPending();
    void removeAllDelivered();

    QStringList pendingIdentifiers() const { return m_pending.keys(); }

    QDateTime pendingTrigger(const QString &identifier) const { return m_pending.value(identifier).trigger; }

    // Delivers every request whose minute has come; runs by itself from the scheduler's timer.
    void deliverDue();

Q_SIGNALS:
    void delivered(const QString &identifier, quint32 notificationId);

private:
    struct Pending {
        ZqNotificationContent content;
        QDateTime trigger;
    };

    void rearm();

    ZqNotificationSender *m_sender;
    std::function<QDateTime()> m_clock;
    QList<ZqNotificationCategory> m_categories;
    QMap<QString, Pending> m_pending;
    QList<quint32> m_delivered;
    QTimer m_timer;
};
