// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqDevice.h"

#include "foundation/ZqUid.h"

#include <QMutex>
#include <QSettings>
#include <QSysInfo>
#include <QtGlobal>

// Gives the machine a lasting id from the settings and a readable name from the host and
// environment.
QString zqCurrentDeviceId()
{
    // Held over both the read and the write, so that two threads on first use cannot make
    // different ids.
    static QMutex lock;
    const QMutexLocker locker(&lock);
    QSettings settings;
    QString did = settings.value(QStringLiteral("did")).toString();
    if (!did.isEmpty())
        return did;
    did = zqNewUID();
    settings.setValue(QStringLiteral("did"), did);
    return did;
}

QString zqDeviceDisplayName()
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("Unknown Host");
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user + u'@' + host;
}
