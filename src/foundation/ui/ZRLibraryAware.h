#pragma once

#include <functional>
#include <memory>

class ZRDorvaneLibrary;

// Every interface object that can name the library it belongs to.
class ZRLibraryAware
{
public:
    virtual ~ZRLibraryAware() = default;
    virtual std::shared_ptr<ZRDorvaneLibrary> library() const = 0;
};

// The open library, as the library layer reports it; none until that layer installs its provider.
std::shared_ptr<ZRDorvaneLibrary> zqCurrentLibrary();
void zqSetCurrentLibraryProvider(std::function<std::shared_ptr<ZRDorvaneLibrary>()> provider);
