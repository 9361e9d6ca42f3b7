// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZqPluginManager.h"

#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

// Checks a plug-in's name against those present, then stores it before setting it up; detachAll()
// empties the list, so the destructor finds nothing to do after an earlier call.
ZqPluginManager::~ZqPluginManager()
{
    zqLogDebug(u"#deinit ZqPluginManager"_s);
    detachAll();
}

bool ZqPluginManager::setupPlugin(std::shared_ptr<ZqPluginProtocol> plugin)
{
    const QString name = plugin->name();
    for (const std::shared_ptr<ZqPluginProtocol> &present : m_plugins) {
        if (present->name() == name) {
            zqLogWarning(u"Plugin "_s + name + u" is already registered."_s);
            return false;
        }
    }
    // Refers to the plug-in itself, not to its slot in the vector, so it stays valid even if the
    // vector grows while setupPlugin() runs.
    ZqPluginProtocol &added = *m_plugins.emplace_back(std::move(plugin));
    added.setupPlugin();
    return true;
}

void ZqPluginManager::detachAll()
{
    // Moved out first: a plug-in's detach may not reach back into a list being walked.
    std::vector<std::shared_ptr<ZqPluginProtocol>> plugins = std::move(m_plugins);
    m_plugins.clear();
    for (const std::shared_ptr<ZqPluginProtocol> &plugin : plugins)
        plugin->detachPlugin();
}
