// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

// Asks the desktop's file manager (org.freedesktop.FileManager1 on the session bus) to show the items
// selected in their folder. Returns at once; false when no file manager answers the interface, which is
// logged. Main thread.
bool zqShowInFileManager(const QStringList &paths);

// What to show of an export's written items: the items themselves, or their folder when there are more
// than a file manager window can usefully select.
QStringList zqItemsToReveal(const QStringList &written);
