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

bool ZRDorvaneLibrary::saveWorkerContext(ManagedObjectContext &worker, QString *failure)
{
    return d->mainContextSaves.save(worker, failure);
}

bool ZRDorvaneLibrary::saveWorkerContextSoon(ManagedObjectContext &worker, QString *failure)
{
    return d->mainContextSaves.saveSoon(worker, failure);
}
