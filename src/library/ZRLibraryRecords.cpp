// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRLibraryRecords.h"

#include "foundation/ZqOpenLibrary.h"
#include "library/ZRLibraryLifecycle.h"

std::shared_ptr<ZRLibraryRecords> zrLibraryRecords(const std::shared_ptr<ZqOpenLibrary> &library)
{
    // A cross-cast between two roles of the same object, never a downcast to the concrete library.
    return std::dynamic_pointer_cast<ZRLibraryRecords>(library);
}

std::shared_ptr<ZqOpenLibrary> zrOpenLibrary(const std::shared_ptr<ZRLibraryRecords> &records)
{
    return std::dynamic_pointer_cast<ZqOpenLibrary>(records);
}

std::shared_ptr<ZRLibraryLifecycle> zrLibraryLifecycle(const std::shared_ptr<ZRLibraryRecords> &records)
{
    return std::dynamic_pointer_cast<ZRLibraryLifecycle>(records);
}
