// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class QWidget;
class ZRTreeController;
class ZRTreeLibraryAccess;
class ZRTreeObject;

// What a view controller that shows the source tree supplies to the tree's actions (ZRTreeActions): the
// tree controller of its outline, its library and its view; and, when it can, showing the destination of
// a node again.
class ZRTreeActionsProvider
{
public:
    virtual ~ZRTreeActionsProvider() = default;

    virtual ZRTreeController *treeController() const = 0;
    // Its own library, else its reference controller's, else the open library; null without one.
    virtual std::shared_ptr<ZRTreeLibraryAccess> treeLibrary() const = 0;
    // The view whose window hosts the delete confirmation; null or outside a window: an application-modal
    // confirmation.
    virtual QWidget *treeActionsView() const = 0;

    // Shows the destination for the node; false when the controller does not do that.
    virtual bool doShowViewControllerFor(ZRTreeObject *node)
    {
        (void)node;
        return false;
    }
};
