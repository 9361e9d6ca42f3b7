// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/ui/ZqLibraryCopyJob.h"

class QMenu;

// Adds "Save a Copy…" (a library package) and "Save a Copy as Folder…" to the menu: each starts
// zqSaveCopyAs() for the current library over the active window, and is enabled only while a library is
// open and ready. openLibrary opens the copy when the user asked for it. Main thread.
void zqAddSaveCopyActions(QMenu *menu, ZqLibraryCopyJob::OpenLibrary openLibrary);
