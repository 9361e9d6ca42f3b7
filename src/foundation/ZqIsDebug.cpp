// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqIsDebug.h"

#include <QSettings>

bool zqIsDebug()
{
    // A function-local static is initialised exactly once, even when several threads ask at the same time.
    static const bool isDebug = zqReadDebugDefault();
    return isDebug;
}

bool zqReadDebugDefault()
{
    return QSettings().value(QStringLiteral("Debug"), false).toBool();
}
