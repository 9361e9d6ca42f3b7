// SPDX-License-Identifier: AGPL-3.0-or-later
// The library document's making and release, its state and the fields the other layers read.
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqThreadAssert.h"
#include "foundation/ZqUid.h"
#include "library/UserLogHandler.h"
#include "library/UserLogStore.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySyncEngine.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorageError.h"
#include "library/ZqSyncPresenter.h"
#include "model/ZqCoreDataManager.h"
#include "model/ZqSafeArrayController.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace
{

// Gives a library its identity, keeps its state and hands its parts to the other layers. This
// process-wide counter and a shortened uid form the tag that starts its log lines, which tells
// several libraries in one process apart. A state change is stored under a lock at once but
// announced later from the main event loop, so libraryState() can be ahead of what observers have
// heard. The accessors that assert the main thread hand out parts that close() releases, so their
// results can be null.
std::atomic<qint64> libraryInstanceCounter{0};

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// instanceCount and uid must therefore be declared before logTag, and logTag before assets.
// fetch_add() returns the value before the increment, so the first library is number 0 and its tag
// starts with "#lib 0.".
ZRDorvaneLibraryPrivate::ZRDorvaneLibraryPrivate(ZRDorvaneLibrary *library, ZRLibraryServices libraryServices)
    : q(library)
    , services(std::move(libraryServices))
    , instanceCount(libraryInstanceCounter.fetch_add(1))
    , uid(zqNewUID().right(20))
    , logTag(QStringLiteral("#lib %1.%2 ").arg(instanceCount).arg(uid))
    , assets(*library, logTag)
    , userLog(std::make_unique<UserLogStore>())
{
}

// The unique_ptr members delete their objects here, so their types must be complete at this point,
// though not for every user of the header.
ZRDorvaneLibraryPrivate::~ZRDorvaneLibraryPrivate() = default;

qint64 ZRDorvaneLibrary::libInstanceCount() const
{
    return d->instanceCount;
}

const QString &ZRDorvaneLibrary::uid() const
{
    return d->uid;
}

ZqAssetCache &ZRDorvaneLibrary::assetCache()
{
    return d->assets.cache();
}

void ZRDorvaneLibraryPrivate::attachUserLogHandler()
{
    // Detaching first keeps a second call from leaving two handlers in the hub.
    detachUserLogHandler();
    // The handler is given a bare pointer to the user log, so it has to leave the hub before
    // userLog is destroyed.
    userLogHandler = std::make_shared<UserLogHandler>(userLog.get());
    ZqLogHub::shared().addHandler(userLogHandler);
}

void ZRDorvaneLibraryPrivate::detachUserLogHandler()
{
    // With no handler there is nothing to do, which lets both close() and the destructor call
    // this.
    if (!userLogHandler)
        return;
    ZqLogHub::shared().removeHandler(userLogHandler.get());
    userLogHandler.reset();
}

void ZRDorvaneLibraryPrivate::libraryFolderGone()
{
    const LibraryState current = q->libraryState();
    if (folderGoneReported || current == LibraryState::closing || current == LibraryState::closed)
        return;
    // Set before the error is shown, so that a further report arriving before close() has changed
    // the state is stopped by the test above.
    folderGoneReported = true;
    // The storage refuses every file access from now on; what is left is to tell the user and close, so
    // that nothing recreates half a library at the old place.
    zqLogError(q->logTag() + QStringLiteral("library folder deleted or moved while open, closing"));
    zqPresentError(ZqStorageError(ZqStorageError::Case::missingLibrary));
    q->close();
}

ZRDorvaneLibrary::ZRDorvaneLibrary(ZRLibraryServices services)
    : d(std::make_unique<ZRDorvaneLibraryPrivate>(this, std::move(services)))
{
    zqLogInfo(QStringLiteral("#lib init %1.%2").arg(d->instanceCount).arg(d->uid));
    d->attachUserLogHandler();
}

ZRDorvaneLibrary::~ZRDorvaneLibrary()
{
    zqLogInfo(QStringLiteral("#lib #open #deinit %1.%2").arg(d->instanceCount).arg(d->uid));
    if (d->reopenLibraryAt)
        zqLogWarning(QStringLiteral("#open pending reopen URL still set at deinit: ")
                     + d->reopenLibraryAt->toString());
    // A library released without closing must not leave its handler in the hub, nor its observers; a
    // sync pass still running keeps the engine and the main context it works in until it has ended.
    if (d->sync)
        d->releaseSync();
    d->detachUserLogHandler();
    d->n.removeObservers();
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

LibraryState ZRDorvaneLibrary::libraryState() const
{
    std::lock_guard guard(d->stateLock);
    return d->state;
}

void ZRDorvaneLibrary::setLibraryState(LibraryState state)
{
    LibraryState old;
    {
        // The old state is read and replaced under one lock, so two threads setting the state
        // cannot both report the same predecessor. The lock is released before logging and
        // queueing.
        std::lock_guard guard(d->stateLock);
        old = d->state;
        d->state = state;
    }
    zqLogInfo(QStringLiteral("#lib state: ") + libraryStateDescription(old) + QStringLiteral(" \u2192 ")
              + libraryStateDescription(state));
    // Without an application object there is no event loop to deliver through; the state is set,
    // but nobody is told.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Always later on the main thread, also from there: observers see the assignments in their order,
    // after the setter has returned.
    QMetaObject::invokeMethod(
        application,
        [library = QPointer<ZRDorvaneLibrary>(this), sender = static_cast<const void *>(this), state, old] {
            // Both values were captured at the time of the change. Going from ready to closing to
            // closed thus gives two deliveries, each with its own pair, even if the library is
            // already closed when the first one runs.
            const QVariantMap userInfo{{QStringLiteral("state"), static_cast<int>(state)},
                                       {QStringLiteral("oldState"), static_cast<int>(old)}};
            // Posted even when the library has been destroyed, with its address serving only to
            // identify the sender. The signal below needs the living object.
            ZqNotificationCenter::defaultCenter().post(ZRLibraryStateDidChange, sender, userInfo);
            if (library)
                Q_EMIT library->libraryStateChanged(static_cast<int>(state), static_cast<int>(old));
        },
        Qt::QueuedConnection);
}

std::shared_ptr<ManagedObjectContext> ZRDorvaneLibrary::moc() const
{
    zqAssertMainThread();
    return d->moc;
}

ManagedObjectContext *ZRDorvaneLibrary::safeMOC() const
{
    zqAssertMainThread();
    // Unlike moc(), this gives null during start-up and closing even though a context may exist.
    // The pointer is borrowed; work that outlasts the call should hold the shared one.
    if (libraryState() != LibraryState::ready)
        return nullptr;
    return d->moc.get();
}

ZqCoreDataManager *ZRDorvaneLibrary::core() const
{
    zqAssertMainThread();
    return d->core.get();
}

std::shared_ptr<ZqLibrarySyncEngine> ZRDorvaneLibrary::syncEngine() const
{
    zqAssertMainThread();
    return d->sync;
}

ZqLibraryImport *ZRDorvaneLibrary::importModule() const
{
    zqAssertMainThread();
    return d->importModule.get();
}

ZqSyncPresenter *ZRDorvaneLibrary::presenter() const
{
    return d->presenter.get();
}

DuplicateCache &ZRDorvaneLibrary::duplicatesCache()
{
    return d->duplicatesCache;
}

UserLogStore *ZRDorvaneLibrary::userLog() const
{
    return d->userLog.get();
}

std::optional<QUrl> ZRDorvaneLibrary::reopenLibraryAt() const
{
    return d->reopenLibraryAt;
}

// Must be set before close() reaches its end, which takes the value out and has the folder opened
// shortly afterwards.
void ZRDorvaneLibrary::setReopenLibraryAt(const std::optional<QUrl> &url)
{
    d->reopenLibraryAt = url;
}

qint64 ZRDorvaneLibrary::takeOperationNumber()
{
    // Returns the number before the increment in one atomic step, so concurrent callers never
    // share a number.
    return d->opCount.fetch_add(1);
}

qint64 ZRDorvaneLibrary::windowActiveCount() const
{
    return d->windowActiveCount.load();
}

void ZRDorvaneLibrary::setWindowActiveCount(qint64 count)
{
    d->windowActiveCount.store(count);
}

ZRUndoManager *ZRDorvaneLibrary::windowWillReturnUndoManager() const
{
    return d->moc ? d->moc->undoManager() : nullptr;
}

ZRLibraryDocumentEvents *ZRDorvaneLibrary::documentEvents() const
{
    zqAssertMainThread();
    return d->documentEvents.get();
}

std::shared_ptr<ZRState> ZRDorvaneLibrary::viewState() const
{
    zqAssertMainThread();
    return d->viewState;
}

void ZRDorvaneLibrary::setViewState(std::shared_ptr<ZRState> state)
{
    zqAssertMainThread();
    d->viewState = std::move(state);
}

QString ZRDorvaneLibrary::displayName() const
{
    const std::optional<QUrl> folder = fileURL();
    if (!folder)
        return QStringLiteral("Dorvane Kestrum");
    // With the trailing slash left on, the file name would be empty. completeBaseName() drops only
    // the last suffix, so a folder "My.Papers.lib/" is shown as "My.Papers".
    return QFileInfo(folder->adjusted(QUrl::StripTrailingSlash).toLocalFile()).completeBaseName();
}
