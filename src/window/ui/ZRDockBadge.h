// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The count on the application's launcher icon, sent as the com.canonical.Unity.LauncherEntry signal that
// docks and panels reading it show (on the session bus; nothing happens without one).
class ZRDockBadge
{
public:
    // 1 or more shows the number; 0 or less clears it.
    static void setCount(qint64 count,
                         const QString &desktopFile = QStringLiteral("dorvane-kestrum.desktop"));
};
