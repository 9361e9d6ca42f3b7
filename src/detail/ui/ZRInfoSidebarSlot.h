// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"

#include <functional>
#include <memory>

class ZRLibraryRecords;

// The info sidebar's place in the detail pane: the sidebar registers its maker here, and the detail view
// makes it through this seam, so the two are built apart. The detail view hands the sidebar its
// document's uid (a QString) as represented object, as the list hands it to the pane.
using ZRInfoSidebarMaker =
    std::function<std::unique_ptr<ZqViewController>(const std::shared_ptr<ZRLibraryRecords> &)>;

// Main thread, before the first detail view is made; an empty maker puts the stand-in back.
void zrRegisterInfoSidebar(ZRInfoSidebarMaker maker);

// The registered sidebar, else a stand-in that names what belongs there.
std::unique_ptr<ZqViewController> zrMakeInfoSidebar(const std::shared_ptr<ZRLibraryRecords> &library);
