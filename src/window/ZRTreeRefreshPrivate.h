// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDebouncerAsync.h"
#include "window/ZRTreeFactory.h"
#include "window/ZRTreeRefresh.h"

#include <memory>

class ZRTreeRefreshPrivate
{
public:
    // Shared with the workers of a build or count that may outlast the host.
    std::shared_ptr<ZRTreeFactory> treeFactory = std::make_shared<ZRTreeFactory>();
    QList<ZRTreeObjectPtr> treeContent;
    std::unique_ptr<ZqDebouncerAsync> renderDebouncer;
    std::unique_ptr<ZqDebouncerAsync> badgeDebouncer;
    ZRTreeRefresh::Providers providers;
};
