// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QMenu;

// The entries of the document actions: new and duplicate, the status changes (with a "Mark as" submenu),
// opening the files, copy, merge, export and report, and the trash. Each entry is named for the list action
// it sends ("doConfirm:"); the owner of the menu wires the triggers (the list's context menu to the list,
// the menu bar through the window's action router), and the list's validation enables and hides them.
// withNewEntry: the menu bar has its "New Entry" in the File menu. Main thread.
void zrAddDocumentItems(QMenu *menu, bool withNewEntry);
