// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ui/ZRLibraryWindowsState.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The library windows' state over a settings file of the test's own folder, never the user's.
inline std::shared_ptr<ZRLibraryWindowsState> testWindowsState(const QTemporaryDir &folder)
{
    return std::make_shared<ZRLibraryWindowsState>(
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("windows.ini")), QSettings::IniFormat));
}
