// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRResourcesFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Looks for model/model.json in the share folder beside the executable's folder and returns that
// folder's cleaned path when found, else the path compiled in as DK_SOURCE_RESOURCES.
QString zrResourcesFolder()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("../share/dorvane-kestrum"));
    if (QFileInfo::exists(QDir(installed).filePath(QStringLiteral("model/model.json"))))
        return QDir::cleanPath(installed);
    return QStringLiteral(DK_SOURCE_RESOURCES);
}
