// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The tabs of a library's settings, in the order their buttons stand. Any thread.
enum class LibrarySettingsTab { general, properties, observedFolders, banking, templates, log };

QList<LibrarySettingsTab> librarySettingsTabs();

// "general", "properties", "observedFolders", "banking", "templates", "log".
QString librarySettingsTabRawValue(LibrarySettingsTab tab);
// The localisation key of the tab's title; the observed folders' is "s.tab.folders".
QString librarySettingsTabTitleKey(LibrarySettingsTab tab);
// The icon theme name of the tab's symbol.
QString librarySettingsTabIconName(LibrarySettingsTab tab);
