// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"

// Reaches what an import operation keeps to itself: the state of its run, and single steps of it run
// outside main(), as a test of one step needs them.
class ZRImportOperationProbe
{
public:
    static ZRImportOperationPrivate &state(ZRImportOperation &operation) { return *operation.d; }

    static ZRImportOperationRun run(ZRImportOperation &operation)
    {
        return ZRImportOperationRun(operation, *operation.d);
    }
};
