// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqOpenLibrary.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"

#include <atomic>

namespace
{

// Holds the installed lookup function in an atomic pointer, through which lower layers reach the
// open library.
std::atomic<ZqOpenLibraryLookup> installedLookup{nullptr};

} // namespace

std::shared_ptr<ZqOpenLibrary> zqOpenLibrary()
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it.
    const ZqOpenLibraryLookup lookup = installedLookup.load();
    return lookup ? lookup() : nullptr;
}

void zqSetOpenLibraryLookup(ZqOpenLibraryLookup lookup)
{
    installedLookup.store(lookup);
}

void zqThrowNoCurrentLibrary()
{
    const QString message = QStringLiteral("No current library available");
    zqLogError(message);
    throw ZqThrowException(message);
}
