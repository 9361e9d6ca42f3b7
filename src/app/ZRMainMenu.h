// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QMenuBar;
class ZRAppDelegate;

// The application's menus (File, Edit, View with the list's sort entries, Help), filled into a window's
// menu bar and wired to the delegate or, for everything a library or a view answers, to the window's
// action router. Each action's object name is the name of the action it sends, so that the launch can
// find items by action.
class ZRMainMenu
{
public:
    ZRMainMenu() = delete;

    static void populate(QMenuBar *menuBar, ZRAppDelegate *delegate);

    // The Document menu: the document list's actions, answered by the list while it is shown.
    static void addDocumentMenu(QMenuBar *menuBar);
};
