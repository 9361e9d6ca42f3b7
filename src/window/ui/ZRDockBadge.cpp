// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDockBadge.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// Broadcasts the launcher count as a D-Bus signal, which waits for no reply.
void ZRDockBadge::setCount(qint64 count, const QString &desktopFile)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Hashed because a D-Bus path allows no dots or hyphens; hex digits are valid in it.
    const QByteArray id = QCryptographicHash::hash(desktopFile.toUtf8(), QCryptographicHash::Md5).toHex();
    QDBusMessage signal =
        QDBusMessage::createSignal(u"/com/canonical/unity/launcherentry/"_s + QString::fromLatin1(id),
                                   u"com.canonical.Unity.LauncherEntry"_s,
                                   u"Update"_s);
    // A count of -3 goes out as 0 with count-visible false, 5 as 5 with true.
    const QVariantMap properties{{u"count"_s, count > 0 ? count : qint64(0)},
                                 {u"count-visible"_s, count > 0}};
    signal << QVariant(QString(u"application://"_s + desktopFile)) << QVariant(properties);
    bus.send(signal);
}
