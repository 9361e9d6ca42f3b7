// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRValueTransformerServices.h"

#include <mutex>

namespace
{

std::mutex &servicesLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const ZRTextFinders> &installedFinders()
{
    static std::shared_ptr<const ZRTextFinders> finders;
    return finders;
}

ZRTransformerLibraryValues &installedValues()
{
    static ZRTransformerLibraryValues values;
    return values;
}

const void *&installedOwner()
{
    static const void *owner = nullptr;
    return owner;
}

} // namespace

std::shared_ptr<const ZRTextFinders> ZRTextFinders::installed()
{
    std::lock_guard guard(servicesLock());
    return installedFinders();
}

void ZRTextFinders::install(std::shared_ptr<const ZRTextFinders> finders)
{
    std::lock_guard guard(servicesLock());
    installedFinders() = std::move(finders);
}

ZRTransformerLibraryValues ZRTransformerLibraryValues::installed()
{
    std::lock_guard guard(servicesLock());
    return installedValues();
}

void ZRTransformerLibraryValues::install(ZRTransformerLibraryValues values, const void *owner)
{
    std::lock_guard guard(servicesLock());
    installedValues() = std::move(values);
    installedOwner() = owner;
}

void ZRTransformerLibraryValues::uninstall(const void *owner)
{
    std::lock_guard guard(servicesLock());
    if (owner && installedOwner() == owner) {
        installedValues() = {};
        installedOwner() = nullptr;
    }
}
