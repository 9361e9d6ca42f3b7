// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class QAction;
class QObject;

// An object that handles named actions ("doStopImport:", "paste:") sent through the action router of
// its window. Targets are QObjects (widgets, view controllers, window controllers, documents, the
// application delegate) that also derive from this interface. Main thread only.
class ZRActionTarget
{
public:
    virtual ~ZRActionTarget() = default;

    // Whether this target handles the action at all; the router asks it to perform or validate only then,
    // and otherwise goes on along the chain.
    virtual bool respondsToAction(const QString &action) const = 0;

    virtual void performAction(const QString &action, QObject *sender) = 0;

    // Whether an item sending the action is enabled now; it may also check, retitle or hide the item.
    // item is none when the action is sent without one (a key in a text field, a direct send).
    virtual bool validateAction(const QString &action, QAction *item)
    {
        (void)action;
        (void)item;
        return true;
    }
};
