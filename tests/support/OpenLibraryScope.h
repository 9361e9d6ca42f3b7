#pragma once

#include "model/ZqDocumentLibrary.h"

#include <memory>

// Makes the library the open one while it lives, as the library's opening and closing will. For tests
// that link the model.
class OpenLibraryScope
{
public:
    explicit OpenLibraryScope(std::shared_ptr<ZqDocumentLibrary> library)
        : m_library(std::move(library))
    {
        zqSetCurrentLibrary(m_library);
    }

    ~OpenLibraryScope() { zqSetCurrentLibrary(nullptr); }

    OpenLibraryScope(const OpenLibraryScope &) = delete;
    OpenLibraryScope &operator=(const OpenLibraryScope &) = delete;

private:
    std::shared_ptr<ZqDocumentLibrary> m_library;
};
