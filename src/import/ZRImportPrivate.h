// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperationQueue.h"
#include "import/ZRImportOperationMaker.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

class ZRImport;
class ZRLibraryRecords;
class ZRImportSession;
class ZqOperation;

// Shared with the queue's count observer, the main-thread blocks and the waiting task of stopAll, which all
// hold it weakly; the module is gone once it has expired.
class ZRImportPrivate
{
public:
    explicit ZRImportPrivate(ZRImport *owner)
        : q(owner)
    {
    }

    std::shared_ptr<ZRLibraryRecords> library() const
    {
        std::lock_guard guard(libraryLock);
        return weakLibrary.lock();
    }

    // The operation that imports one file or web address of a batch; none for a JSON file, whose records
    // are queued on their own, and for an item no operation can be made for (logged).
    std::shared_ptr<ZqOperation> operationForItem(const QUrl &url,
                                                  const std::shared_ptr<ZRImportSession> &session,
                                                  const std::optional<QString> &existingObjectUID);

    ZRImport *q;
    ZqOperationQueue queue;
    ZRImportOperationMaker maker;
    ZqOperationQueue::CountObserverToken countToken = 0;
    int progressMax = 0;
    int progressValue = 0;
    mutable std::mutex libraryLock;
    std::weak_ptr<ZRLibraryRecords> weakLibrary;
};
