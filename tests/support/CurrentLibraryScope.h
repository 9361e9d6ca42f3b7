#pragma once

#include "foundation/ui/ZRLibraryAware.h"

#include <memory>

// Makes the library the open one while it lives, as the library layer's provider would; for interface tests.
class CurrentLibraryScope
{
public:
    explicit CurrentLibraryScope(std::shared_ptr<ZRDorvaneLibrary> library)
    {
        zqSetCurrentLibraryProvider([library] { return library; });
    }

    ~CurrentLibraryScope() { zqSetCurrentLibraryProvider({}); }

    CurrentLibraryScope(const CurrentLibraryScope &) = delete;
    CurrentLibraryScope &operator=(const CurrentLibraryScope &) = delete;
};
