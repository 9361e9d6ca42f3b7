// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class ZROpenedLibrary;

// Saves the observed folders' pane of the open library, with two folders, and the scanner window the
// library window's Scan command opens, listing the scanner library's test devices
// ("tracked-folders-pane.png", "scanner-window.png" in output). Main thread; answers whether both were
// saved.
bool zrShootImportWindows(ZROpenedLibrary &document, const QString &output);
