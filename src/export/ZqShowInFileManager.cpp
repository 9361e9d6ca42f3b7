// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqShowInFileManager.h"

#include "foundation/ZqLogger.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

// Passes paths to the desktop's file manager over D-Bus, while zqItemsToReveal chooses which paths
// are worth passing. True means that the call was queued or there was nothing to show, not that a
// window opened.
bool zqShowInFileManager(const QStringList &paths)
{
    if (paths.isEmpty())
        return true;
    const QString service = u"org.freedesktop.FileManager1"_s;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service).value()) {
        zqLogWarning(u"#export no file manager answers on the session bus; the export is not shown"_s);
        return false;
    }
    QStringList uris;
    for (const QString &path : paths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, u"/org/freedesktop/FileManager1"_s, service, u"ShowItems"_s);
    call << uris << QString();
    // Not waited for: the file manager may take its time to open a window.
    return bus.send(call);
}

QStringList zqItemsToReveal(const QStringList &written)
{
    constexpr qsizetype mostSelected = 20;
    if (written.size() <= mostSelected)
        return written;
    // The first item's folder stands for them all: 20 items are returned unchanged, 21 give one
    // path. The list cannot be empty here.
    return {QFileInfo(written.first()).absolutePath()};
}
