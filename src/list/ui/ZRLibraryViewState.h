// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRState.h"

#include <memory>

class ZRLibraryRecords;

// The view state the library keeps for its windows, made on the first call; shared by everything that
// asks the same library, and released with it. Main thread.
std::shared_ptr<ZRState> zrViewState(ZRLibraryRecords &library);

// The uid of the node the library's list shows now; empty without library or node.
QString zrCurrentNodeUid(const ZRLibraryRecords *library);
