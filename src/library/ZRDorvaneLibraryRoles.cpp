// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"

std::shared_ptr<ZRLibraryWorkers> ZRDorvaneLibrary::workers()
{
    return weak_from_this().lock();
}

ZRLibraryCommands &ZRDorvaneLibrary::commands()
{
    return *this;
}

std::shared_ptr<ManagedObjectContext> ZRDorvaneLibrary::makeWorkerContext()
{
    if (libraryState() != LibraryState::ready)
        return nullptr;
    // The manager is made before the library first becomes ready and is never replaced; the state lock
    // taken above orders the two. A closing that starts now finds the context counted and waits for it.
    return d->core ? d->core->makeWorkerContext() : nullptr;
}

namespace
{

// The worker context's save into its parent, the main-queue context, which the worker's count keeps alive
// until it goes; null when the save failed.
ManagedObjectContext *savedIntoMainContext(ManagedObjectContext &worker, QString *failure)
{
    bool saved = false;
    worker.performAndWait([&] { saved = worker.save(failure); });
    return saved ? worker.parentContext() : nullptr;
}

} // namespace

bool ZRDorvaneLibrary::saveWorkerContext(ManagedObjectContext &worker, QString *failure)
{
    ManagedObjectContext *main = savedIntoMainContext(worker, failure);
    return main && d->mainContextSaves.save(*main, failure);
}

bool ZRDorvaneLibrary::saveWorkerContextSoon(ManagedObjectContext &worker, QString *failure)
{
    ManagedObjectContext *main = savedIntoMainContext(worker, failure);
    if (main)
        d->mainContextSaves.saveSoon(*main);
    return main != nullptr;
}
