// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperationQueue.h"
#include "import/ZRImportOperationMaker.h"

#include <memory>
#include <mutex>

class ZRDorvaneLibrary;
class ZRImport;

// Shared with the queue's count observer, the main-thread blocks and the waiting task of stopAll, which all
// hold it weakly; the module is gone once it has expired.
class ZRImportPrivate
{
public:
    explicit ZRImportPrivate(ZRImport *owner)
        : q(owner)
    {
    }

    std::shared_ptr<ZRDorvaneLibrary> library() const
    {
        std::lock_guard guard(libraryLock);
        return weakLibrary.lock();
    }

    ZRImport *q;
    ZqOperationQueue queue;
    ZRImportOperationMaker maker;
    ZqOperationQueue::CountObserverToken countToken = 0;
    int progressMax = 0;
    int progressValue = 0;
    mutable std::mutex libraryLock;
    std::weak_ptr<ZRDorvaneLibrary> weakLibrary;
};
