// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/BridgeCommandRecords.h"
#include "web/VueWebContext.h"
#include "web/ZqPlugin.h"

#include <functional>
#include <memory>

// Leads the window from the web app: the command "selectTreeItem" selects the source-tree node of the
// uid, or, with the Alt (Option) key held and a known type, filters the document list by that category,
// contact, tag or the unpaid state. The key's state is read from the keyboard, not from the page. Main
// thread.
class PluginTree : public ZqPlugin<VueWebContext>, public std::enable_shared_from_this<PluginTree>
{
public:
    using KeyState = std::function<bool()>;

    // The key state is the keyboard's unless given (tests).
    explicit PluginTree(VueWebContext *context, KeyState isOptionKeyDown = {});

    void setupPlugin() override;
    // Posts zq_shouldSelectFilter with the predicate under "predicate", or zq_shouldSelectTreeNode with
    // the uid under "object".
    void selectTreeItem(const BridgeOnSelectTreeItemInfo &info) const;

private:
    KeyState m_isOptionKeyDown;
};
