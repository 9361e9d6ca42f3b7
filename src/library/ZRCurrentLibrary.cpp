// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRCurrentLibrary.h"

#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocked.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOpenLibrary.h"
#include "library/ZRDorvaneLibrary.h"

namespace
{

// Holds one process-wide weak reference to the open library and turns it into a shared pointer at
// each lookup. A caller therefore keeps the library alive while using the result, whereas the
// registry never does.
ZqLocked<std::weak_ptr<ZRDorvaneLibrary>> &registry()
{
    static ZqLocked<std::weak_ptr<ZRDorvaneLibrary>> shared;
    return shared;
}

std::shared_ptr<ZqOpenLibrary> lookupForLowerLayers()
{
    return currentLibrary();
}

} // namespace

std::shared_ptr<ZRDorvaneLibrary> currentLibrary()
{
    // Also null when the last owner released the library without zqClearCurrentLibrary() having
    // run.
    const std::shared_ptr<ZRDorvaneLibrary> library = registry().get().lock();
    if (!library && zqIsDebug())
        zqLogWarning(QStringLiteral("#lib nil currentLibrary"));
    return library;
}

std::shared_ptr<ZRLibraryRecords> currentLibraryRecords()
{
    return currentLibrary();
}

void zqRegisterCurrentLibrary(const std::shared_ptr<ZRDorvaneLibrary> &library)
{
    registry().set(library);
    // Repeated at each registration with the same function, which leaves the lookup as it was.
    zqSetOpenLibraryLookup(&lookupForLowerLayers);
}

void zqClearCurrentLibrary(const ZRDorvaneLibrary *library)
{
    // Released after the lock: the last reference may be this one, and a library's release does work.
    std::shared_ptr<ZRDorvaneLibrary> named;
    registry().change([library, &named](std::weak_ptr<ZRDorvaneLibrary> &registered) {
        named = registered.lock();
        // If B registered while A was closing, clearing A finds B and leaves it. An expired
        // reference is reset whichever library is named.
        if (!named || named.get() == library)
            registered.reset();
    });
}
