// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUserDefaults.h"
#include "library/ZqStorageLibrary.h"
#include "library/ZqSyncPresenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncFileChangeTrigger.h"
#include "sync/SyncOperation.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <utility>

// Decides when a sync pass runs and carries it from request to completion. File changes and lazy
// requests go through a short debounce to triggerSyncExecute(), which immediate requests reach
// directly; it puts one pass on the sync queue. The end of the pass is posted back to the
// application's event loop, where completeSyncOperation() arms the next one. The flags for this
// belong to the main thread, and removeObservers() sets the closed flag that stops the cycle.
QUrl ZqSyncManager::localDatabaseURL()
{
    return ::localDatabaseURL(workspaceId(), d->libraryUrl);
}

void ZqSyncManager::addObservers(ManagedObjectContext &moc)
{
    attach(moc);
    d->closed = false;
    ZqStorageLibrary *storage = dynamic_cast<ZqStorageLibrary *>(d->storage.get());
    const std::shared_ptr<ZqStorageLibraryOwner> library = storage ? storage->library() : nullptr;
    ZqSyncPresenter *presenter = library ? library->presenter() : nullptr;
    if (presenter) {
        d->presenter = presenter;
        // The delegate is set before presenting starts, so that the first notification already
        // finds it.
        presenter->setDelegate(fileChangeTrigger());
        presenter->startPresenting();
    }
}

void ZqSyncManager::removeObservers()
{
    // Set before the teardown below: a trigger arriving meanwhile returns at once, and a running
    // pass sees the library as closing.
    d->closed = true;
    d->triggerRequested = false;
    d->triggerRequestedMsg.reset();
    d->intervalSyncDebouncer->dispose();
    d->lazySyncDebouncer.dispose();
    if (d->presenter) {
        d->presenter->stopPresenting();
        d->presenter->setDelegate({});
        d->presenter = nullptr;
    }
    // The writes of every earlier save are drained before capture lets go of the context.
    waitUntilWritten();
    detach();
    if (!flush())
        zqLogWarning(QStringLiteral("#sync the status was not written at close"));
    else
        zqLogInfo(QStringLiteral("#sync Status saved to disk"));
}

void ZqSyncManager::triggerSyncImmediate(const QString &reason)
{
    // Skips the debounce but not the limit of one pass: while one is queued, this request is kept
    // like any other.
    triggerSyncExecute(reason.isEmpty() ? QStringLiteral("Immediate") : reason);
}

void ZqSyncManager::triggerSyncExecute(const QString &reason)
{
    if (d->closed)
        return;
    // Several requests during one pass leave a single follow-up, which carries the last reason
    // given here.
    if (d->passQueued) {
        zqLogDebug(QStringLiteral("#sync Skip (already in progress)"));
        d->triggerRequested = true;
        d->triggerRequestedMsg = reason;
        return;
    }
    zqLogDebug(QStringLiteral("#sync Execute: ") + reason);
    auto operation = std::make_shared<SyncOperation>(*this, d->opCount++);
    // This pass serves whatever the two timers were waiting for, so neither may start another
    // right behind it.
    d->lazySyncDebouncer.cancel();
    d->intervalSyncDebouncer->cancel();
    d->triggerRequested = false;
    d->triggerRequestedMsg.reset();
    d->passQueued = true;
    // The pass runs on the sync queue; its steps on the main context hop to the main thread, which never
    // waits for it. The main context outlives the pass: the library keeps it until the pass has ended.
    ManagedObjectContext *main = d->attachedContext.data();
    if (!main) {
        zqLogWarning(QStringLiteral("#sync Operation ") + operation->operationId()
                     + QStringLiteral(": No MOC available"));
        // Completing by hand clears passQueued, without which every later trigger would be
        // skipped, and arms the interval again.
        completeSyncOperation(*operation);
        return;
    }
    operation->setReadFinishedHook(d->passReadFinishedHook);
    std::weak_ptr<ZqSyncManagerPrivate> weak = d;
    d->syncQueue->addOperation([weak, operation, main] {
        {
            // The strong reference keeps the fields alive while the pass runs. If they are already
            // gone, the return leaves the whole task, so no completion is posted either.
            const std::shared_ptr<ZqSyncManagerPrivate> alive = weak.lock();
            if (!alive)
                return;
            operation->run(*main, [alive] {
                const LibraryState state = alive->currentLibraryState();
                return state == LibraryState::closing || state == LibraryState::closed;
            });
        }
        // Completion changes flags that the triggers use without a lock, so it is queued to the
        // application object's thread instead of running here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, operation] {
                const std::shared_ptr<ZqSyncManagerPrivate> alive = weak.lock();
                if (alive && alive->owner)
                    alive->owner->completeSyncOperation(*operation);
            },
            Qt::QueuedConnection);
    });
}

void ZqSyncManager::completeSyncOperation(const SyncOperation &operation)
{
    d->passQueued = false;
    if (operation.started())
        zqLogInfo(QStringLiteral("#sync Completed in ") + QString::number(operation.elapsedMilliseconds())
                  + QStringLiteral("ms"));
    // From the event loop, outside this manager: what they release may be the manager itself.
    for (std::function<void()> &done : std::exchange(d->passesEnded, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
    // Waiters were posted above even when closed; only the scheduling of another pass stops here.
    if (d->closed)
        return;
    std::weak_ptr<ZqSyncManagerPrivate> weak = d;
    if (d->triggerRequested) {
        // requestLazySync() sets the flag without a message, hence the fallback text.
        const QString reason = d->triggerRequestedMsg.value_or(QStringLiteral("Pending request"));
        d->intervalSyncDebouncer->cancel();
        d->lazySyncDebouncer.call([this, weak, reason] {
            if (weak.lock())
                triggerSyncExecute(reason);
        });
    } else if (d->intervalSyncDebouncer->interval() > 0) {
        // The interval counts from the end of a pass: with the initial 8 seconds, a pass that
        // takes 3 starts its successor about 11 seconds after its own start. Zero or less turns
        // periodic passes off.
        d->intervalSyncDebouncer->call([this, weak] {
            if (weak.lock())
                triggerSyncExecute(QStringLiteral("Interval"));
        });
    }
}

void ZqSyncManager::requestLazySync(const QString &reason)
{
    // If a running pass ends before the debounce fires, this flag makes completion schedule the
    // lazy pass rather than the interval one.
    d->triggerRequested = true;
    d->intervalSyncDebouncer->cancel();
    std::weak_ptr<ZqSyncManagerPrivate> weak = d;
    d->lazySyncDebouncer.call([this, weak, reason] {
        if (weak.lock())
            triggerSyncExecute(reason);
    });
}

std::shared_ptr<ZqSyncPresenterDelegate> ZqSyncManager::fileChangeTrigger() const
{
    if (!d->fileChangeTrigger)
        d->fileChangeTrigger = std::make_shared<SyncFileChangeTrigger>(const_cast<ZqSyncManager &>(*this), d);
    return d->fileChangeTrigger;
}

namespace
{

// The path of a folder URL with a trailing separator, so that "client-1" is no prefix of "client-10".
QString folderPrefix(const QUrl &folder)
{
    return QDir::cleanPath(folder.toLocalFile()) + u'/';
}

} // namespace

void ZqSyncManager::triggerSyncForFileChange(const QString &callbackName, const std::optional<QUrl> &url)
{
    if (d->closed)
        return;
    if (ZqUserDefaults::standard().boolValue(
            QString::fromLatin1(AppSharedUserDefaultsController::syncIgnoreFileChanges),
            false))
        return;
    const QString reason =
        callbackName + QStringLiteral(" at ") + (url ? url->toString() : QStringLiteral("?"));
    if (!url || !url->isLocalFile()) {
        requestLazySync(reason);
        return;
    }
    // The separator is added even to a file's path, so that a folder compares equal to its own
    // prefix: "/lib/transactions" and "/lib/transactions/" both become "/lib/transactions/".
    const QString path = QDir::cleanPath(url->toLocalFile()) + u'/';
    const QString transactions = folderPrefix(d->config.transactionsFolderUrl);
    if (path == transactions) {
        // The watcher lost track of what changed (its event queue overflowed): read everything.
        zqLogInfo(QStringLiteral("#sync the transactions folder changed as a whole, full pass"));
        requestLazySync(reason);
        return;
    }
    if (path.startsWith(transactions)) {
        // This client's own folder is left out, as its own writes would otherwise set off passes.
        // With client "a", a change in "transactions/a/" is ignored and one in "transactions/b/"
        // asks for a pass.
        if (!path.startsWith(folderPrefix(d->config.localChangesFolderUrl)))
            requestLazySync(reason);
        return;
    }
    if (!d->libraryUrl.isLocalFile() || !path.startsWith(folderPrefix(d->libraryUrl)))
        requestLazySync(reason); // not a place this library knows: cannot tell what it missed
}

void ZqSyncManager::setSyncInterval(double seconds)
{
    // The new debouncer starts idle; completeSyncOperation() arms it when the next pass ends.
    d->intervalSyncDebouncer = std::make_unique<ZqDebouncer>(seconds);
}

bool ZqSyncManager::isSyncPassQueued() const
{
    return d->passQueued;
}

void ZqSyncManager::whenSyncPassesEnded(std::function<void()> done)
{
    if (!d->passQueued) {
        // With no pass queued the callback runs inside this call; otherwise it comes later from
        // the event loop. Callers must cope with both.
        done();
        return;
    }
    d->passesEnded.push_back(std::move(done));
}

void ZqSyncManager::setPassReadFinishedHook(std::function<void()> hook)
{
    // A pass takes its copy when it is queued, so a hook set afterwards applies from the next pass
    // on.
    d->passReadFinishedHook = std::move(hook);
}
