// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRState.h"

#include <memory>

class ZqOpenLibrary;

// The view state of an open library: made on first use, shared by everything that asks for the same
// library, and dropped once the library is gone. Null for no library. Main thread.
std::shared_ptr<ZRState> zrViewState(const std::shared_ptr<ZqOpenLibrary> &library);

// The uid of the node a library's list shows now; empty without library or node.
QString zrCurrentNodeUid(const std::shared_ptr<ZqOpenLibrary> &library);
