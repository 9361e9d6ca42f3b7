// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

// The two per-machine folders of the libraries, in the application's data folder. Each URL is computed
// once, on first use, and creating it is left to its users. Any thread.

// "data": local databases and sync status files, rebuilt from the library folder when missing.
QUrl zqAppDataFolder();

// "tmp": the temporary folders of libraries' asset files, removed at every termination. They hold plain
// copies of encrypted libraries' files, so whoever creates it or a folder below it makes it 0700.
QUrl zqAppTmpFolder();
