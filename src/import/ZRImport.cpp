// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImport.h"

#include "foundation/ZRUndoManager.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperation.h"
#include "import/PasteboardReading.h"
#include "import/ZRImportFailures.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportPrivate.h"
#include "import/ZRImportSession.h"
#include "library/ZRLibraryRecords.h"
#include "platform/store/ManagedObjectContext.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

// Runs the imports of one library on a single operation queue and derives the progress and the
// undo grouping from that queue's operation count. The queue starts suspended, so work added early
// waits until resume() widens and releases it. Each count change travels from the queue's observer
// over the main queue to updateOperationCount(), which keeps a long undo group open while the
// count is above zero and closes it at zero. Blocks handed to other threads hold the shared
// private object weakly, and the library is held weakly too, so methods that need it ask for it
// first and give up when it is gone.
ZRImport::ZRImport(const std::shared_ptr<ZRLibraryRecords> &library, ZRImportOperationMaker maker)
    : d(std::make_shared<ZRImportPrivate>(this))
{
    d->maker = std::move(maker);
    d->queue.setName(QStringLiteral("de.quellard.dorvane.importQueue"));
    d->queue.setMaxConcurrentOperationCount(1);
    d->queue.setSuspended(true);
    d->weakLibrary = library;
    // The count is read on the thread that changed it and handed to the main thread in that order. Only
    // there are the module and its library looked at: a reference taken on the queue's thread could be
    // the last one and destroy either on that thread.
    d->countToken = d->queue.addOperationCountObserver([weak = std::weak_ptr<ZRImportPrivate>(d)](int count) {
        ZqOperationQueue::mainQueue().addOperation([weak, count] {
            auto module = weak.lock();
            if (!module || !module->library())
                return;
            zqLogDebug(QStringLiteral("Observed operation count change: ") + QString::number(count));
            module->q->updateOperationCount(count);
        });
    });
}

ZRImport::~ZRImport()
{
    zqLogDebug(QStringLiteral("#deinit ZRImport"));
    // Comes first: the private object can outlive this one while another thread holds it, and a
    // count block still waiting on the main queue then finds no library and returns before it uses
    // the pointer back to this object.
    detachLibrary();
    // Removed before the cancelling, so that the count changes this causes are no longer passed
    // on.
    d->queue.removeOperationCountObserver(d->countToken);
    d->queue.cancelAllOperations();
}

ZqOperationQueue &ZRImport::importQueue() const
{
    return d->queue;
}

std::shared_ptr<ZRLibraryRecords> ZRImport::library() const
{
    return d->library();
}

int ZRImport::progressMax() const
{
    return d->progressMax;
}

int ZRImport::progressValue() const
{
    return d->progressValue;
}

void ZRImport::updateOperationCount(int count)
{
    zqLogDebug(QStringLiteral("Operation count ") + QString::number(count));
    ZRUndoManager *undo = importUndoManager();
    if (count > 0) {
        // With 3 operations queued the maximum is 3 and the value 0; when one finishes the count
        // is 2 and the value 1. If two more are then added, the count of 4 raises the maximum to 4
        // and the value falls back to 0.
        d->progressMax = std::max(d->progressMax, count);
        d->progressValue = d->progressMax - count;
        // Called for each count above zero, not just the first, while endLongGroup() is called
        // once at zero; the calls are not paired one to one.
        if (undo)
            undo->beginLongGroup();
        zqLogInfo(QStringLiteral("Progress: %1 of %2").arg(d->progressValue).arg(d->progressMax));
    } else {
        // Back to zero, so that the next run starts with a maximum of its own.
        d->progressMax = 0;
        d->progressValue = 0;
        if (undo)
            undo->endLongGroup();
        zqLogInfo(QStringLiteral("Progress: Finished progress"));
    }
    ZqNotificationCenter::defaultCenter().post(
        zq_shouldUpdateProgressUI,
        nullptr,
        {{QStringLiteral("max"), d->progressMax}, {QStringLiteral("value"), d->progressValue}});
}

bool ZRImport::stopAll(std::function<void()> completionBlock)
{
    zqLogDebug(QStringLiteral("Stop all imports %1 (%2 operations)")
                   .arg(d->queue.name())
                   .arg(d->queue.operationCount()));
    d->queue.cancelAllOperations();
    if (completionBlock) {
        // Cancelling does not wait for operations that are already running. The waiting is done on
        // a pool thread so that the caller is not blocked; the completion therefore must not
        // assume the main thread.
        zqWorkerPool()->start(
            [weak = std::weak_ptr<ZRImportPrivate>(d), completion = std::move(completionBlock)] {
                auto module = weak.lock();
                if (!module)
                    return;
                // The strong reference taken above keeps the queue alive during the wait, even if
                // the ZRImport is destroyed meanwhile.
                module->queue.waitUntilAllOperationsAreFinished();
                completion();
            });
    }
    return true;
}

ZRUndoManager *ZRImport::importUndoManager() const
{
    auto library = d->library();
    if (!library)
        return nullptr;
    auto moc = library->moc();
    if (!moc)
        return nullptr;
    // updateOperationCount() and resume() open, close or clear undo groups right after this call,
    // so outstanding changes are processed first and do not end up on the wrong side of a group's
    // border.
    moc->processPendingChanges();
    return moc->undoManager();
}

void ZRImport::addImportWithData(const QByteArray &data,
                                 const QString &typeIdentifier,
                                 const std::shared_ptr<ZRImportSession> &session)
{
    if (!d->maker.forData) {
        zqLogWarning(QStringLiteral("#import no data import available"));
        return;
    }
    if (auto operation = d->maker.forData(data, typeIdentifier, session)) {
        // Set up before the operation is queued, since on a running queue it could finish before
        // anyone watched it.
        zqReportImportFailuresWhenFinished({operation}, session);
        d->queue.addOperation(operation);
    }
}

void ZRImport::addImport(const QUrl &url,
                         const std::shared_ptr<ZRImportSession> &session,
                         const std::optional<QString> &sourceURLString,
                         const std::optional<QString> &suggestedTitle)
{
    if (!d->library()) {
        zqLogWarning(QStringLiteral("Invalid import from URL ") + url.toString());
        return;
    }
    std::shared_ptr<ZqOperation> operation;
    // Preferred because it carries the source URL and the suggested title; forUrl has no place for
    // them, so they are dropped there.
    if (d->maker.forSharedItem)
        operation = d->maker.forSharedItem(url, session, sourceURLString, suggestedTitle);
    else if (d->maker.forUrl)
        operation = d->maker.forUrl(url, session);
    else
        zqLogWarning(QStringLiteral("#import no file import available"));
    if (operation)
        d->queue.addOperation(operation);
}

int ZRImport::operationCount() const
{
    return d->queue.operationCount();
}

void ZRImport::cancelAllOperations()
{
    d->queue.cancelAllOperations();
}

int ZRImport::concurrentOperationCount()
{
    // On 2 cores this gives 4, on 12 cores 12.
    return std::max(runningConcurrentOperationCount, QThread::idealThreadCount());
}

void ZRImport::resume()
{
    // The stack is cleared before anything runs; work queued meanwhile keeps its run's group.
    if (ZRUndoManager *undo = importUndoManager()) {
        undo->removeAllActions();
        // A maximum above zero means that counts of waiting work were already taken in, so their
        // run needs its group again after the stack was cleared.
        if (d->progressMax > 0)
            undo->beginLongGroup();
    }
    // Set before the queue is released; otherwise the first operations would start under the
    // constructor's limit of one.
    d->queue.setMaxConcurrentOperationCount(concurrentOperationCount());
    if (d->queue.isSuspended())
        d->queue.setSuspended(false);
    zqLogInfo(QStringLiteral("#startup Import module started, maxConcurrent=")
              + QString::number(concurrentOperationCount()));
}

void ZRImport::detachLibrary()
{
    // library() may be called from any thread, so the weak reference is changed under the lock.
    // Nothing is cancelled here: queued operations stay in the queue.
    std::lock_guard guard(d->libraryLock);
    d->weakLibrary.reset();
}

bool ZRImport::addLibraryOperation(std::function<void()> block)
{
    // Shares the queue with the imports, so the block also waits while the queue is suspended and
    // counts in the progress and the undo grouping.
    importQueue().addOperation(std::move(block));
    return true;
}

bool ZRImport::cancelImportOfDocument(const QString &documentUid)
{
    for (const std::shared_ptr<ZqOperation> &operation : importQueue().operations()) {
        // The queue also holds plain blocks, for instance from addLibraryOperation(); for them the
        // cast gives null and they are skipped.
        const auto import = std::dynamic_pointer_cast<ZRImportOperation>(operation);
        if (import && import->documentUID() == documentUid) {
            import->cancel();
            // Ends at the first match. True means that cancelling was requested, not that the
            // operation has stopped.
            return true;
        }
    }
    return false;
}

void ZRImport::addImport(const QList<QUrl> &urls)
{
    auto session = std::make_shared<ZRImportSession>();
    session->isManualMode = true;
    addImport(urls, session);
}

bool ZRImport::importPasteboard(const QMimeData &data, const std::optional<QString> &existingObjectUID)
{
    // The local reference keeps the library alive until the paste has been handled.
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    if (!library)
        return false;
    return zqImportPasteboard(data, *this, library->uid(), existingObjectUID);
}

void ZRImport::addImportWithData(const QByteArray &data, const QString &typeIdentifier)
{
    auto session = std::make_shared<ZRImportSession>();
    session->isManualMode = true;
    addImportWithData(data, typeIdentifier, session);
}
