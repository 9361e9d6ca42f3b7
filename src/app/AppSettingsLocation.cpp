// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppSettingsLocation.h"

#include "foundation/ZqLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// The folder Qt's settings fall back to when the application names no organisation.
const QString unnamedOrganisationFolder = QStringLiteral("Unknown Organization");

QString settingsFile(const QString &configFolder, const QString &organisation)
{
    return configFolder + u'/' + organisation + u'/' + QCoreApplication::applicationName() + u".conf";
}

} // namespace

void zrNameSettingsLocation()
{
    QCoreApplication::setOrganizationName(QCoreApplication::applicationName());

    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString earlier = settingsFile(configFolder, unnamedOrganisationFolder);
    const QString current = settingsFile(configFolder, QCoreApplication::organizationName());
    if (!QFileInfo::exists(earlier) || QFileInfo::exists(current))
        return;
    if (!QDir().mkpath(QFileInfo(current).absolutePath()) || !QFile::rename(earlier, current)) {
        zqLogWarning(QStringLiteral("#settings could not move %1 to %2").arg(earlier, current));
        return;
    }
    zqLogInfo(QStringLiteral("#settings moved %1 to %2").arg(earlier, current));
    // The old folder goes only when nothing else is left in it.
    QDir().rmdir(QFileInfo(earlier).absolutePath());
}
