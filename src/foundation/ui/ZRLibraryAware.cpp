/*
 * Holds one function for the whole process that names the current library; it is asked anew on
 * each call, and without one the answer is null.
 */
#include "foundation/ui/ZRLibraryAware.h"

namespace
{

std::function<std::shared_ptr<ZRDorvaneLibrary>()> &provider()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::function<std::shared_ptr<ZRDorvaneLibrary>()> current;
    return current;
}

} // namespace

std::shared_ptr<ZRDorvaneLibrary> zqCurrentLibrary()
{
    return provider() ? provider()() : nullptr;
}

void zqSetCurrentLibraryProvider(std::function<std::shared_ptr<ZRDorvaneLibrary>()> newProvider)
{
    provider() = std::move(newProvider);
}
