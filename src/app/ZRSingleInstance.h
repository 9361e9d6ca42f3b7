// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QLocalServer;

// One running application per user. The first launch owns the name "de.quellard.dorvane" on the session
// bus and answers the desktop's application interface (org.freedesktop.Application) there; a later launch
// hands the items of its command line (absolute file URLs and the application's own URLs) to it and ends.
// Without a session bus the same travels over a local socket in the user's private runtime folder; when
// neither can be had the launch runs alone. Main thread.
class ZRSingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    enum class Role {
        // This launch is the running instance (or runs alone, logged).
        running,
        // A running instance took this launch's items; the launch ends.
        forwarded,
    };

    static constexpr const char *serviceName = "de.quellard.dorvane";
    static constexpr const char *objectPath = "/de/quellard/dorvane";

    // bus: where the name is owned; when it is not connected, the socket serves instead. socketPath: the
    // socket file; the application's one in the runtime folder when empty.
    explicit ZRSingleInstance(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QString socketPath = {},
                              QObject *parent = nullptr);
    ~ZRSingleInstance() override;

    // Becomes the running instance, or hands the items to the one that runs.
    Role start(const QStringList &items);

    QString socketPath() const { return m_socketPath; }

    // The desktop's application interface; its method names are the interface's own.
public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    // The application has no desktop actions: the call is answered and ignored.
    Q_SCRIPTABLE void ActivateAction(const QString &actionName,
                                     const QVariantList &parameter,
                                     const QVariantMap &platformData);

Q_SIGNALS:
    // A later launch handed these items (empty: it was started without any). Emitted from the event loop,
    // after the later launch has had its answer.
    void activated(const QStringList &items);

private:
    bool forwardOverBus(const QStringList &items);
    bool forwardOverSocket(const QStringList &items) const;
    bool listenOnSocket();
    void activateLater(const QStringList &items);

    QDBusConnection m_bus;
    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
