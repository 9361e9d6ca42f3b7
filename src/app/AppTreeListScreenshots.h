// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class ZRDorvaneLibrary;
class ZRDorvaneWindow;

// Opens the menu bar's menu at index and, when given, its submenu holding the item named submenuAction;
// saves the window and the open menus together. For the screenshot program only.
bool zrShootOpenMenu(QWidget &window, int index, const QString &submenuAction, const QString &file);

// The index in the window's menu bar of the menu that holds the item named action, at any depth; -1 for
// none.
int zrMenuIndexHolding(QWidget &window, const QString &action);

// Shoots, from the real library window: documents dragged from the list over a tag node, the table form
// chosen from the View menu (the menu open on its check mark), the empty list's placeholder, and an
// invalid IBAN the bank panel refuses (docs/screenshots/library-window-tag-drop.png,
// library-window-view-table.png, library-window-empty-list.png, detail-iban-refused.png). For the
// screenshot program only.
bool zrShootTreeAndList(ZRDorvaneWindow &window, ZRDorvaneLibrary &library, const QString &output);
