// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLocked.h"
#include "foundation/ZqOpenLibrary.h"

#include <memory>

// Stands in for the library layer's registry in tests of the lower layers: the library set here is what
// zqOpenLibrary() answers (held weakly, as the real registry holds it); null clears it.
inline void zqSetTestOpenLibrary(const std::shared_ptr<ZqOpenLibrary> &library)
{
    static ZqLocked<std::weak_ptr<ZqOpenLibrary>> registry;
    registry.set(library);
    zqSetOpenLibraryLookup([]() -> std::shared_ptr<ZqOpenLibrary> { return registry.get().lock(); });
}

// Makes the library the open one while it lives, as the library's opening and closing do.
class OpenLibraryScope
{
public:
    explicit OpenLibraryScope(std::shared_ptr<ZqOpenLibrary> library)
        : m_library(std::move(library))
    {
        zqSetTestOpenLibrary(m_library);
    }

    ~OpenLibraryScope() { zqSetTestOpenLibrary(nullptr); }

    OpenLibraryScope(const OpenLibraryScope &) = delete;
    OpenLibraryScope &operator=(const OpenLibraryScope &) = delete;

private:
    std::shared_ptr<ZqOpenLibrary> m_library;
};
