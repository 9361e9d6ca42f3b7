// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QTemporaryDir>

// Points the XDG folders of the process into a temporary folder of its own, so that no test reads or
// writes the user's configuration, logs or caches. Static, so that it is removed after the objects that
// tests leave to the end of the process (a library that logs its end, settings written back), which
// would otherwise make its folders again. False when no temporary folder can be made.
inline bool dkUseOwnXdgFolders()
{
    static QTemporaryDir home;
    if (!home.isValid())
        return false;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    return true;
}
