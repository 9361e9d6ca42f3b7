// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMoveToTrash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// Creates the data folder with its missing parents first, and returns false without touching the
// item if that fails.
bool zqMoveToTrash(const QString &path)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    return QFile::moveToTrash(path);
}
