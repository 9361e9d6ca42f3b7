// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QContextMenuEvent;
class QEvent;
class QMenu;
class QWidget;

// How views obtain their context menus from their controller. Every operation has a default that
// stands for "not answered": no menu, nothing to update.
class ZRMenuDelegate
{
public:
    virtual ~ZRMenuDelegate() = default;

    // The context menu for the view and event, or none. The menu must outlive the call (a child of the
    // delegate or of the view).
    virtual QMenu *menuForView(QWidget *view, QContextMenuEvent *event)
    {
        (void)view;
        (void)event;
        return nullptr;
    }

    virtual void didCloseMenu(QMenu *menu, QEvent *event)
    {
        (void)menu;
        (void)event;
    }

    virtual void updateMenuVisibility(QMenu *menu) { (void)menu; }
};
