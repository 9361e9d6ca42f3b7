// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageAppFolders.h"

#include "foundation/ZqAppFolders.h"

namespace
{

QUrl below(const QString &name)
{
    QString path = zqAppSupportFolder().toLocalFile();
    // Slashes at the end go first, so a single one separates the parts: "/a/b//" with "tmp" gives
    // "/a/b/tmp/". The result itself ends in a slash.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QUrl::fromLocalFile(path + QLatin1Char('/') + name + QLatin1Char('/'));
}

} // namespace

QUrl zqAppDataFolder()
{
    static const QUrl folder = below(QStringLiteral("data"));
    return folder;
}

QUrl zqAppTmpFolder()
{
    static const QUrl folder = below(QStringLiteral("tmp"));
    return folder;
}
