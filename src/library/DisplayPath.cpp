// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DisplayPath.h"

#include "foundation/FileReferences.h"

#include <QDir>

// Shortens a URL's path for log lines, keeping the raw path where normalising yields none.
QString displayPath(const QUrl &url)
{
    const QString path = zqGetNormalizedPath(url.path()).value_or(url.path());
    const QString cloud = QStringLiteral("com~apple~CloudDocs");
    // Tested before the home folder: a cloud path below home would otherwise get the tilde.
    if (const qsizetype at = path.indexOf(cloud); at >= 0)
        return QStringLiteral("iCloud Drive") + path.mid(at + cloud.size());
    const QString home = QDir::homePath();
    if (path.startsWith(home))
        return QChar(0x02DC) + path.mid(home.size());
    return path;
}
