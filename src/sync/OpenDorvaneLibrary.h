// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

// Opens a library folder through `open` (the application's library opening; without one a warning and
// nothing opens). force: the library's per-machine folder (its database and sync status on this machine)
// is removed first, so that the opening rebuilds both from every transaction under a new client id; an
// unreadable info file or a failed removal is logged and the library opens as it is. Main thread.
void openDorvaneLibrary(const QUrl &url, bool force, const std::function<void(const QUrl &url)> &open);
