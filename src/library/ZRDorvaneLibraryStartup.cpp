// SPDX-License-Identifier: AGPL-3.0-or-later
// The end of a library's opening: the password of an encrypted library, the download of files still in
// the cloud, the start-up sync, and what the library does once that first sync has finished.
#include "foundation/UserFacingError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "library/DocumentReadError.h"
#include "library/LibraryCommandAvailability.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZRLibraryStartupHost.h"
#include "library/ZqEncryptionInfoError.h"
#include "library/ZqICloudDownload.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySources.h"
#include "library/ZqLibrarySyncEngine.h"
#include "library/ZqOffMainThread.h"
#include "library/ZqPresentError.h"
#include "library/ZqUnlockSession.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/DocumentTypeSchema.h"
#include "model/SettingsRecords.h"
#include "model/ZqCloudProvider.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

// Takes a library that is opening from the password prompt or the download check through its first
// sync to the ready state. queueStartupSync() looks off the main thread for files still in the
// cloud; its answer either triggers the sync or shows the download dialog, whose completion
// triggers it. didFinishStartupSync() then completes the records, saves, refreshes derived values,
// sets the state to ready and starts imports and observed folders. The asynchronous steps go on
// only while the state is initializing, so a close in between ends the chain. The startup host
// must be set before the unlock or the download dialog, which otherwise close the library.
void ZRDorvaneLibrary::setStartupHost(ZRLibraryStartupHost *host)
{
    d->startupHost = host;
}

// Null once the window is gone, because the host is held weakly; test it before each use.
ZRLibraryStartupHost *ZRDorvaneLibrary::startupHost() const
{
    return d->startupHost.data();
}

void ZRDorvaneLibrary::setEditingHost(ZRLibraryEditingHost *host)
{
    d->editingHost = host;
}

// The common way out of a start-up that cannot go on. The given line goes to the log only, while
// the user sees the general database error. The library is closing afterwards, so callers return
// at once.
void ZRDorvaneLibraryPrivate::presentAndClose(const QString &logLine)
{
    zqLogError(q->logTag() + logLine);
    zqPresentError(DocumentReadError(DocumentReadError::Case::internalDatabase));
    q->close();
}

// Needs the host and the pending encryption info in place. Each precondition that fails closes the
// library, since without a password prompt the opening cannot continue.
void ZRDorvaneLibrary::unlockLibrary()
{
    zqLogUser(QStringLiteral("Library is encrypted, requesting password"));
    zqLogInfo(logTag() + QStringLiteral("unlock library requested"));
    if (!d->startupHost) {
        d->presentAndClose(QStringLiteral("no window controller for unlock"));
        return;
    }
    if (!d->pendingEncryption) {
        d->presentAndClose(QStringLiteral("no pending encryption for unlock"));
        return;
    }
    // Checked before a session is made, so a refused count never gets as far as the password
    // overlay. This path has its own error instead of presentAndClose() so that the user sees the
    // number; an absent count is shown as 0.
    if (!zqIsAcceptableUnlockIterations(*d->pendingEncryption)) {
        const qint64 iterations = d->pendingEncryption->kdfIterations.value_or(0);
        zqLogError(logTag()
                   + QStringLiteral("refused the key derivation's iteration count %1").arg(iterations));
        zqPresentError(ZqEncryptionInfoError(ZqEncryptionInfoError::Case::damagedIterations,
                                             QString::number(iterations)));
        close();
        return;
    }
    // The session gets the library as a weak pointer, so passing it on does not keep the library
    // open. weak_from_this() needs the library to be owned by a shared pointer already.
    auto session = std::make_shared<ZqUnlockSession>(weak_from_this(), d->startupHost, *d->pendingEncryption);
    zqLogInfo(QStringLiteral("#startup Show password overlay"));
    d->startupHost->showUnlock(std::move(session));
}

// Returns before the answer is known. Without a folder there is nothing to check, and the sync is
// triggered directly.
void ZRDorvaneLibraryPrivate::queueStartupSync()
{
    const std::optional<QUrl> folder = q->fileURL();
    if (!folder) {
        triggerStartupSync();
        return;
    }
    // The worker captures this shared pointer and a copy of the folder URL, so the walk does not
    // depend on the library's own members while it runs.
    std::shared_ptr<ZqCloudProvider> provider =
        services.cloudProvider ? services.cloudProvider : std::make_shared<ZqLocalCloudProvider>();
    // The folder walk may take long on a large library: never on the main thread.
    zqRunOffMainThread<bool>(
        q,
        [provider, folder = *folder] {
            try {
                return zqDirectoryNeedsICloudDownload(folder, *provider);
            } catch (const std::exception &error) {
                // A failed check counts as nothing to download: the opening goes on with the sync
                // instead of stopping here.
                zqLogWarning(QStringLiteral("#icloud the download check failed: ") + zqDescribe(error));
                return false;
            }
        },
        [this](bool needed) {
            // The library may have begun to close during the walk. Then neither a sync nor a
            // dialog may start.
            if (q->libraryState() != LibraryState::initializing || !sync)
                return;
            if (!needed) {
                triggerStartupSync();
                return;
            }
            zqLogUser(QStringLiteral("iCloud downloads needed, showing download dialog before sync"));
            q->showICloudDownloadDialog();
        });
}

// Shared by the opening without a folder, the check that finds nothing to download and the end of
// a download.
void ZRDorvaneLibraryPrivate::triggerStartupSync()
{
    if (sync)
        sync->triggerSyncImmediate(QStringLiteral("Initial setup"));
}

// The order matters: handlers first, then the reference in d->download, then the overlay, and the
// start last, so that even an immediate completion finds everything in place.
void ZRDorvaneLibrary::showICloudDownloadDialog()
{
    const std::optional<QUrl> folder = fileURL();
    if (!folder || !d->startupHost) {
        d->presentAndClose(QStringLiteral("no window controller for iCloud download"));
        return;
    }
    const QVariant help = zqHelpLinkUserInfo(QStringLiteral("icloud"));
    zqLogUser(QStringLiteral("Downloading iCloud files for library"), help);
    auto download = std::make_shared<ZqICloudDownload>(d->services.cloudProvider);
    const std::weak_ptr<ZRDorvaneLibrary> weakLibrary = weak_from_this();
    const QPointer<ZRLibraryStartupHost> host = d->startupHost;
    // The handlers hold the library and its window weakly: closing the library during the download lets
    // it go.
    download->onComplete = [weakLibrary, host, progress = download.get()] {
        zqLogInfo(QStringLiteral("#lib iCloud download complete, finishing library load"));
        // Read here through a plain pointer, because a shared pointer captured in the download's
        // own handler would be a cycle that keeps it alive. The queued step below gets only the
        // number and does not touch the download.
        const qint64 pending = progress->pendingAfterTimeout();
        // Queued on the application object, not the library, so the step still runs and removes
        // the overlay when the library is gone. Queuing also lets a handler called on the main
        // thread return before the reference to its download is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakLibrary, host, pending] {
                const std::shared_ptr<ZRDorvaneLibrary> library = weakLibrary.lock();
                if (!library) {
                    if (host) {
                        zqLogWarning(
                            QStringLiteral("#lib Library released during iCloud download, removing overlay"));
                        host->finishLoading();
                    }
                    return;
                }
                // A time-out warns but does not stop the opening: with 3 files pending the message
                // is given 3, and the sync is triggered all the same.
                if (pending > 0) {
                    const QString warning =
                        zqLocalizedFormat(QStringLiteral("icloud.download.timeout"), {QVariant(pending)});
                    zqLogUser(warning);
                    if (library->d->services.showErrorAlert)
                        library->d->services.showErrorAlert(warning);
                }
                library->d->download.reset();
                // The files are local now: the start-up sync reads them and ends the start-up as it
                // always does.
                if (library->libraryState() == LibraryState::initializing)
                    library->d->triggerStartupSync();
            },
            Qt::QueuedConnection);
    };
    // Unlike the completion, this runs directly in its caller, so the cancel has to come on the
    // main thread, as close() requires.
    download->onCancel = [weakLibrary, host, help] {
        zqLogUser(QStringLiteral("iCloud download cancelled, closing library"), help);
        zqLogInfo(QStringLiteral("#lib iCloud download cancelled by user"));
        if (const std::shared_ptr<ZRDorvaneLibrary> library = weakLibrary.lock()) {
            library->close();
            return;
        }
        if (host) {
            zqLogWarning(
                QStringLiteral("#lib Library released during iCloud download cancel, closing window"));
            host->closeWindow();
        }
    };
    zqLogInfo(QStringLiteral("#startup Show download overlay"));
    // Keeps the download alive after this function returns; the completion handler resets it.
    d->download = download;
    d->startupHost->showICloudDownload(download);
    download->startDownload(*folder);
}

// Runs before the import module and the observed folders start, so it cannot clear the mark of
// work they begin.
void ZRDorvaneLibraryPrivate::repairBusyDocuments()
{
    const QList<ManagedObject *> busy = zqFetch(*moc,
                                                QStringLiteral("DocumentSchema"),
                                                Predicate::fromFormat(QStringLiteral("busy == TRUE")));
    if (busy.isEmpty())
        return;
    zqLogInfo(QStringLiteral("#startup Fixing %1 documents stuck in busy state").arg(busy.size()));
    for (ManagedObject *object : busy)
        DocumentSchema(object).setBusy(false);
    // The caller has already saved by now, so the cleared flags need a save of their own.
    zqSaveAndHandleError(*moc);
}

void ZRDorvaneLibraryPrivate::startImportModule()
{
    // A missing module is only logged; the rest of the start-up goes on. The observed folders
    // below are treated the same way.
    if (!importModule) {
        zqLogWarning(QStringLiteral("#startup Import module not available"));
        return;
    }
    zqLogInfo(QStringLiteral("#startup Starting import module"));
    // The module clears the undo stack and runs its queue four at a time.
    importModule->resume();
}

void ZRDorvaneLibraryPrivate::startObservedFolders()
{
    if (!sources) {
        zqLogWarning(QStringLiteral("#startup Sources module not available"));
        return;
    }
    zqLogInfo(QStringLiteral("#startup Starting observed folders"));
    sources->startAll();
    zqLogInfo(QStringLiteral("#startup Observed folders started"));
}

void ZRDorvaneLibrary::didFinishStartupSync()
{
    // Only the first end of a start-up counts: a later post (a pass of another library, a second pass)
    // finds the library ready, closing or closed.
    if (libraryState() != LibraryState::initializing || !d->moc)
        return;
    zqLogInfo(QStringLiteral("#startup Initial sync completed"));
    // Every open library has the plain document type; made here, after the first pass, so that a record
    // that other machines made already arrives first and is not made twice.
    try {
        // A throw from one of these steps skips those after it, including the save and the busy
        // repair, but the library still becomes ready.
        DocumentTypeSchema::zqDefaultDocumentType(*d->moc);
        zqEnsureSettingsRecords(*d->moc);
        // Placed between the settings records and the save, so the migration finds the records and
        // its changes to this context are saved with them.
        if (d->services.migrateSettings)
            d->services.migrateSettings(*this);
        zqSaveAndHandleError(*d->moc);
        d->repairBusyDocuments();
    } catch (const std::exception &error) {
        zqLogWarning(logTag() + QStringLiteral("start-up repair incomplete: ") + zqDescribe(error));
    }
    // Outside the try, so these refreshes also run after an incomplete repair.
    d->refreshExportFileNameTemplate();
    d->refreshSettingsSnapshots();
    d->installTransformerValues();
    handleDocumentsCount();
    zqLogInfo(QStringLiteral("#startup Document count: ") + QString::number(count()));
    // Commands such as doSync() do nothing before this line. The modules start and the overlay
    // goes only afterwards, so both find a ready library.
    setLibraryState(LibraryState::ready);
    zqLogInfo(QStringLiteral("#startup Library state set to ready"));
    d->startImportModule();
    d->startObservedFolders();
    if (d->startupHost)
        d->startupHost->finishLoading();
    libraryInfoAsync(this, [](const QString &info) {
        zqLogInfo(QStringLiteral("#startup Startup sequence complete, library=") + info);
    });
}

const QStringList &ZRDorvaneLibrary::startupGuardedActions()
{
    return LibraryCommandAvailability::readyOnlyActions();
}

// Can be asked from any thread because libraryState() can be read from any thread.
bool ZRDorvaneLibrary::validateUserInterfaceItem(const QString &action, bool baseAnswer) const
{
    return LibraryCommandAvailability::isEnabled(action, libraryState(), baseAnswer);
}
