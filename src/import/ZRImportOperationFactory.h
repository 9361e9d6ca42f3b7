// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "import/ZRImportOperationMaker.h"

#include <memory>

class ZRLibraryRecords;

// The maker of the library's import module: one ZRImportOperation per item, bound to the library (held
// weakly). An operation that cannot be made (the library is gone) is logged and nothing is queued.
ZRImportOperationMaker zqImportOperationMaker(const std::shared_ptr<ZRLibraryRecords> &library);
