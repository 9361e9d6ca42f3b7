// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QMenu;

// The entries of the document list's sort menu: the seven fields, a separator, the two directions. Each
// entry is checkable and named for the list action it sends ("doSortByDate:"); the owner of the menu
// wires the triggers (the list to itself, the menu bar through the window's action router), and the
// list's validation checks the entries of the current field and direction. Main thread.
void zrAddSortItems(QMenu *menu);
