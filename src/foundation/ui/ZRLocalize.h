// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QAction;
class QHeaderView;
class QMenu;
class QToolBar;
class QWidget;

// Translation of interface objects from the main string table (foundation/ZqLocalizedString.h) once they
// are built: each function replaces the visible texts of its object, and the widget form walks the tree.
// Texts without a translation stay as they are, so a form may mix keys and plain English. Main thread.
void zqLocalize(QWidget *widget);
void zqLocalize(QMenu *menu);
void zqLocalize(QAction *action);
void zqLocalize(QToolBar *toolBar);
// The horizontal section titles of a header, through its model's header data.
void zqLocalize(QHeaderView *header);
