// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class ZRDorvaneLibrary;
class ZRDorvaneWindow;

// For the screenshot program: adds a receipt PDF and a scanned picture to the library and saves the
// library window with each of them selected, the receipt in the four display modes, with its info sidebar
// collapsed and with its control bar shown (docs/screenshots/detail-view-*.png,
// detail-sidebar-collapsed.png). scanPath: a scanned receipt (JPEG) to show; without one a picture of the
// receipt stands in. Answers whether every picture was saved. Main thread.
bool zrShootDetailView(ZRDorvaneWindow &window,
                       ZRDorvaneLibrary &library,
                       const QString &scanPath,
                       const QString &output);
