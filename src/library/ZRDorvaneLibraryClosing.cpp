// SPDX-License-Identifier: AGPL-3.0-or-later
// Closing a library: everything the opening made is stopped and released in an order that lets nothing
// still running reach a context whose store is gone.
#include "foundation/UserFacingError.h"
#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqThrowException.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZRLibraryEditingHost.h"
#include "library/ZRLibraryStartupHost.h"
#include "library/ZqICloudDownload.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySources.h"
#include "library/ZqLibrarySyncEngine.h"
#include "library/ZqPresentError.h"
#include "model/CoreDataContext.h"
#include "model/ZqCoreDataError.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace
{

constexpr int importDrainBoundMs = 2000;
constexpr int databaseDrainBoundMs = 5000;
constexpr int syncPassBoundMs = 2000;
constexpr int waitSliceMs = 10;

// Lets queued main-thread work run (a worker's hop to the main thread among it), but no user input.
void serveMainThreadFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Waits, serving the main thread, until done() or the bound; true when done.
template <typename Done> bool waitServingMainThread(int boundMs, Done done)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        serveMainThreadFor(waitSliceMs);
    }
    return true;
}

// Keeps the stack alive until the operations still inside the manager have left it, then takes the store
// out of use; polled on the main thread.
void releaseWhenIdle(std::shared_ptr<ZqCoreDataManager> core, std::shared_ptr<ManagedObjectContext> moc)
{
    auto *poll = new QTimer(QCoreApplication::instance()); // deletes itself below
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, core, moc]() mutable {
        if (core->atomicCounter() > 0)
            return;
        moc->store().removeFromCoordinator();
        zqLogInfo(QStringLiteral("#lib last database operation ended after close; store released"));
        moc.reset();
        core.reset();
        poll->stop();
        poll->deleteLater();
    });
    poll->start();
}

} // namespace

void ZRDorvaneLibraryPrivate::releaseSync(bool waitForPass)
{
    std::shared_ptr<ZqLibrarySyncEngine> engine = std::move(sync);
    engine->removeObservers();
    // The pass gives up at its next look at the closing, its steps on the main thread served here. Until
    // it has ended the engine holds this machine's writer lock of the library, which the library opened
    // again (a full re-sync's reopening) must take.
    if (waitForPass && engine->isSyncPassQueued()
        && !waitServingMainThread(syncPassBoundMs, [&engine] { return !engine->isSyncPassQueued(); }))
        zqLogWarning(q->logTag()
                     + QStringLiteral("sync pass still running after %1 s, closing goes on")
                           .arg(syncPassBoundMs / 1000.0, 0, 'f', 1));
    if (!engine->isSyncPassQueued())
        return;
    zqLogInfo(q->logTag() + QStringLiteral("a sync pass still runs; kept until it has ended"));
    ZqLibrarySyncEngine &keeper = *engine;
    keeper.whenSyncPassesEnded([engine = std::move(engine), context = moc, stack = core]() mutable {
        engine.reset();
        context.reset();
        stack.reset();
    });
}

void ZRDorvaneLibraryPrivate::stopImportsAndWait()
{
    if (!importModule)
        return;
    importModule->cancelAllOperations();
    importModule->detachLibrary();
    const bool drained =
        waitServingMainThread(importDrainBoundMs, [this] { return importModule->operationCount() == 0; });
    if (!drained)
        zqLogWarning(q->logTag()
                     + QStringLiteral("import queue still busy after %1 s, closing goes on")
                           .arg(importDrainBoundMs / 1000.0, 0, 'f', 1));
}

void ZRDorvaneLibraryPrivate::waitForDatabaseOperations()
{
    if (!core)
        return;
    core->close();
    const bool idle =
        waitServingMainThread(databaseDrainBoundMs, [this] { return core->atomicCounter() == 0; });
    if (idle) {
        if (moc)
            moc->store().removeFromCoordinator();
        return;
    }
    zqLogWarning(q->logTag()
                 + QStringLiteral("database operations still running after %1 s, closing goes on")
                       .arg(databaseDrainBoundMs / 1000.0, 0, 'f', 1));
    if (moc)
        releaseWhenIdle(core, moc);
}

void ZRDorvaneLibraryPrivate::endEditing()
{
    if (editingHost)
        editingHost->endEditing();
    if (startupHost)
        startupHost->endEditing();
}

bool ZRDorvaneLibrary::windowShouldClose()
{
    if (!d->importModule || d->importModule->operationCount() < 1)
        return true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (d->services.showErrorAlert)
                d->services.showErrorAlert(zqLocalized(QStringLiteral("l.closeButImport")));
        },
        Qt::QueuedConnection);
    return false;
}

void ZRDorvaneLibrary::canClose()
{
    zqLogInfo(logTag() + QStringLiteral("canClose() called"));
    try {
        saveDocument();
    } catch (const std::exception &error) {
        zqLogWarning(logTag() + QStringLiteral("save before closing failed: ") + zqDescribe(error));
    }
}

void ZRDorvaneLibrary::saveDocument()
{
    const LibraryState state = libraryState();
    if (state == LibraryState::closing || state == LibraryState::closed || (d->core && d->core->closed()))
        throw ZqCoreDataError(ZqCoreDataError::Case::managerClosed);
    // A field being edited hands its value to its record first, so that the save includes it.
    d->endEditing();
    if (d->moc) {
        d->moc->processPendingChanges();
        // A failed save keeps its changes pending, and the library stays edited: nothing may look saved
        // that is not.
        if (!zqSaveAndHandleError(*d->moc))
            throw ZqThrowException(zqLocalized(QStringLiteral("library.error.saveFailed")));
    }
    updateChangeCount(ChangeKind::cleared);
}

void ZRDorvaneLibrary::saveDocument(QObject *sender)
{
    Q_UNUSED(sender);
    try {
        saveDocument();
    } catch (const std::exception &error) {
        zqLogError(logTag() + QStringLiteral("save failed: ") + zqDescribe(error));
        zqPresentError(error);
    }
}

bool ZRDorvaneLibrary::isDocumentEdited() const
{
    return d->changed;
}

void ZRDorvaneLibrary::updateChangeCount(ChangeKind kind)
{
    const bool edited = kind == ChangeKind::done;
    if (d->changed == edited)
        return;
    d->changed = edited;
    Q_EMIT documentEditedChanged(edited);
}

void ZRDorvaneLibrary::close()
{
    const LibraryState before = libraryState();
    if (before == LibraryState::closing || before == LibraryState::closed)
        return;
    zqLogInfo(logTag() + QStringLiteral("close()"));
    // The loops below serve queued work, which may drop the last outside reference to this library (a
    // later launch, a reopen); it stays alive until the close has ended.
    const std::shared_ptr<ZRDorvaneLibrary> keepAlive = weak_from_this().lock();
    // While the library is still ready, so that the field's record takes the value; the last save below
    // writes it.
    d->endEditing();
    setLibraryState(LibraryState::closing);
    // No observed folder may queue an import once the queue is being emptied.
    if (d->sources)
        d->sources->stopObserving();
    d->stopImportsAndWait();

    // The last save goes out while change capture is still attached, so that a change made just before
    // closing becomes a transaction; only then may the sync manager flush and let go.
    if (d->moc && !zqSaveAndHandleError(*d->moc))
        zqLogError(logTag() + QStringLiteral("last save before closing failed"));
    // Its temporary folder holds plain copies of its files (drags, files opened elsewhere), which must not
    // outlive the library's session; the folder is named through the sync state, so before it goes.
    if (const std::optional<QUrl> tmp = computeTmpFolderUrl();
        tmp && !QDir(tmp->toLocalFile()).removeRecursively())
        zqLogWarning(logTag() + QStringLiteral("cannot remove the temporary folder"));
    if (d->sync) {
        d->releaseSync(true);
        setSync(nullptr);
    }

    d->n.removeObservers();
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    d->searchText.cancelAnnouncement();
    serveMainThreadFor(waitSliceMs);

    if (d->importModule) {
        d->importModule->detachLibrary();
        d->importModule.reset();
    }
    d->detachUserLogHandler();

    d->waitForDatabaseOperations();
    // Invalidated lists fetch nothing more; the interface may still hold them until it goes too.
    d->invalidateRecordLists();
    d->duplicatesCache.clear();
    d->usedCurrenciesCache.reset();
    {
        const std::lock_guard guard(d->settingsLock);
        d->sharedSnapshot.reset();
        d->localSnapshot.reset();
    }
    // The window may still show the download view; it must not reach the closed library any more.
    if (d->download)
        d->download->abandon();
    d->download.reset();
    d->sources.reset();
    d->moc.reset();

    setLibraryState(LibraryState::closed);
    zqClearCurrentLibrary(this);
    ZRTransformerLibraryValues::uninstall(this);
    zqLogInfo(logTag() + QStringLiteral("did close"));

    const std::optional<QUrl> reopen = std::exchange(d->reopenLibraryAt, std::nullopt);
    if (reopen && d->services.openLibrary) {
        QTimer::singleShot(50, QCoreApplication::instance(), [open = d->services.openLibrary, url = *reopen] {
            zqLogInfo(QStringLiteral("#open forced reopen after close at ") + url.toString());
            open(url, true);
        });
    }
}
