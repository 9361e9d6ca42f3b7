#include "library/ZRCurrentLibrary.h"

#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOpenLibrary.h"
#include "library/ZRDorvaneLibrary.h"

#include <mutex>

namespace
{

struct Registry {
    std::mutex lock;
    std::weak_ptr<ZRDorvaneLibrary> library;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

std::shared_ptr<ZqOpenLibrary> lookupForLowerLayers()
{
    return currentLibrary();
}

} // namespace

std::shared_ptr<ZRDorvaneLibrary> currentLibrary()
{
    std::shared_ptr<ZRDorvaneLibrary> library;
    {
        Registry &shared = registry();
        std::lock_guard guard(shared.lock);
        library = shared.library.lock();
    }
    if (!library && zqIsDebug())
        zqLogWarning(QStringLiteral("#lib nil currentLibrary"));
    return library;
}

std::shared_ptr<ZRDorvaneLibrary> safeLibrary()
{
    std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    if (!library)
        zqThrowNoCurrentLibrary();
    return library;
}

std::shared_ptr<ManagedObjectContext> zqCurrent()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    return library ? library->moc() : nullptr;
}

void zqRegisterCurrentLibrary(const std::shared_ptr<ZRDorvaneLibrary> &library)
{
    {
        Registry &shared = registry();
        std::lock_guard guard(shared.lock);
        shared.library = library;
    }
    zqSetOpenLibraryLookup(&lookupForLowerLayers);
}

void zqClearCurrentLibrary(const ZRDorvaneLibrary *library)
{
    Registry &shared = registry();
    std::lock_guard guard(shared.lock);
    const std::shared_ptr<ZRDorvaneLibrary> registered = shared.library.lock();
    if (!registered || registered.get() == library)
        shared.library.reset();
}
