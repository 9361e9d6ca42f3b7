// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRLibraryWorkers.h"

#include "platform/store/ManagedObjectContext.h"

bool zqWorkerChangesKeptForNextSave(ManagedObjectContext &worker)
{
    // A worker's own save either hands all its changes to the main context or keeps them all.
    bool kept = false;
    worker.performAndWait([&] { kept = !worker.hasChanges(); });
    return kept;
}
