// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorage.h"

#include <memory>

class ZqSyncPresenter;

// What a library-bound storage needs of its library document: its folder and its file presenter. The
// document implements it; the storage holds it weakly.
class ZqStorageLibraryOwner
{
public:
    virtual ~ZqStorageLibraryOwner() = default;

    virtual std::optional<QUrl> fileURL() const = 0;
    // Valid while the owner lives; none counts as a missing library.
    virtual ZqSyncPresenter *presenter() const = 0;
};

// A storage whose folder is that of a library document. It never keeps the document alive: once the
// document is gone, the storage has no folder.
class ZqStorageLibrary : public ZqStorage
{
public:
    explicit ZqStorageLibrary(std::weak_ptr<ZqStorageLibraryOwner> library);

    std::optional<QUrl> url() const override;

    std::shared_ptr<ZqStorageLibraryOwner> library() const { return m_library.lock(); }

private:
    std::weak_ptr<ZqStorageLibraryOwner> m_library;
};
