// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/ZqPlugin.h"

#include <memory>
#include <vector>

// The plug-ins of one view controller, in the order they were set up; a second plug-in of a name already
// present is refused with a warning and the first stays in charge. Detaches them all when told or when it
// goes. Main thread.
class ZqPluginManager
{
public:
    ZqPluginManager() = default;
    ~ZqPluginManager();
    ZqPluginManager(const ZqPluginManager &) = delete;
    ZqPluginManager &operator=(const ZqPluginManager &) = delete;

    // Keeps and sets up the plug-in (shared, so that a caller may still look at it after detachAll()); false
    // (and the plug-in dropped unset) when its name is taken.
    bool setupPlugin(std::shared_ptr<ZqPluginProtocol> plugin);
    void detachAll();

    const std::vector<std::shared_ptr<ZqPluginProtocol>> &plugins() const { return m_plugins; }

private:
    std::vector<std::shared_ptr<ZqPluginProtocol>> m_plugins;
};
