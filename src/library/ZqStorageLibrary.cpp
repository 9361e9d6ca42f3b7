// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageLibrary.h"

#include <utility>

// Locks the weak reference anew on each call, so a released document yields no URL rather than an
// outdated one.
ZqStorageLibrary::ZqStorageLibrary(std::weak_ptr<ZqStorageLibraryOwner> library)
    : m_library(std::move(library))
{
}

std::optional<QUrl> ZqStorageLibrary::url() const
{
    const std::shared_ptr<ZqStorageLibraryOwner> owner = m_library.lock();
    if (!owner)
        return std::nullopt;
    return owner->fileURL();
}
