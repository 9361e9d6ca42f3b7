#pragma once

#include "foundation/ZqOpenLibrary.h"

#include <memory>
#include <mutex>

// Stands in for the library layer's registry in tests of the lower layers: the library set here is what
// zqOpenLibrary() answers (held weakly, as the real registry holds it); null clears it.
inline void zqSetTestOpenLibrary(const std::shared_ptr<ZqOpenLibrary> &library)
{
    struct Registry {
        std::mutex lock;
        std::weak_ptr<ZqOpenLibrary> library;
    };

    static Registry registry;
    {
        std::lock_guard guard(registry.lock);
        registry.library = library;
    }
    zqSetOpenLibraryLookup([]() -> std::shared_ptr<ZqOpenLibrary> {
        std::lock_guard guard(registry.lock);
        return registry.library.lock();
    });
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
