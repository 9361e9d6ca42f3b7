// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/ZqSyncManager.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorage.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqDocumentHistory.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

[[noreturn]] void fail(const QString &message)
{
    zqLogError(message);
    throw ZqThrowException(message);
}

// Two processes of one user must never write one client's transactions: the second would reuse the
// first one's file numbers. The lock of a process that died is taken over (its pid is checked); a live
// one is never treated as stale, however old.
std::unique_ptr<QLockFile> takeWriterLock(const QUrl &localStorage)
{
    const QString folder = localStorage.toLocalFile();
    QString reason;
    if (!QDir().mkpath(folder) || !zqEnsurePrivateFolder(folder, reason))
        zqLogWarning(QStringLiteral("#sync Could not prepare the local storage folder: ") + reason);
    auto lock = std::make_unique<QLockFile>(localWriterLockUrl(localStorage).toLocalFile());
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Another instance at work is no fault of the program: a warning files no problem report.
        zqLogWarning(QStringLiteral("#sync the writer lock is held (error %1)").arg(int(lock->error())));
        throw ZqThrowException(zqLocalized(QStringLiteral("sync.openInAnotherProcess")));
    }
    return lock;
}

// This machine remembers every library it saw encrypted, outside the per-machine folder (which a full
// re-sync removes): an info file whose encryption block someone removed must never make this machine
// write the library's records in the clear. The workspace id has passed the per-machine folder's naming,
// so it is one plain name.
void checkRememberedEncryption(const QString &workspaceId, bool encrypted)
{
    const QString memory = localDataFolderUrl().toLocalFile() + QStringLiteral("/encrypted-") + workspaceId;
    if (!encrypted) {
        if (QFileInfo::exists(memory)) {
            zqLogUserWarn(QStringLiteral("Sync: the library was encrypted, but its info file has no "
                                         "encryption information any more. It is not opened."));
            fail(QStringLiteral("Library encryption information is missing"));
        }
        return;
    }
    if (QFileInfo::exists(memory))
        return;
    QFile file(memory);
    if (!QDir().mkpath(QFileInfo(memory).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write("encrypted\n") < 0 || !file.flush())
        zqLogWarning(QStringLiteral("#sync could not remember that the library is encrypted: ")
                     + file.errorString());
}

} // namespace

ZqSyncManager::ZqSyncManager(const std::optional<QUrl> &libraryUrl,
                             std::shared_ptr<ZqStorage> storage,
                             bool forceRebuild,
                             DuplicateCache *duplicates)
    : d(std::make_shared<ZqSyncManagerPrivate>())
{
    if (!libraryUrl)
        fail(QStringLiteral("Library URL is nil"));
    zqLogInfo(QStringLiteral("#sync init ") + libraryUrl->toString());
    d->libraryUrl = *libraryUrl;
    d->storage = std::move(storage);
    d->duplicates = duplicates;

    if (!d->storage)
        fail(QStringLiteral("Library does not contain an info file"));
    SyncInfoFile info;
    try {
        info = d->storage->decodeInfoFile();
    } catch (const std::exception &) {
        // The storage's own reason is not what the caller can act on: the folder is no library.
        fail(QStringLiteral("Library does not contain an info file"));
    }
    d->encrypted = info.encryption.has_value();

    const QUrl localStorage = localStorageUrl(info.workspaceId, d->libraryUrl);
    checkRememberedEncryption(info.workspaceId, d->encrypted);
    d->writerLock = takeWriterLock(localStorage);
    d->config.statusFileUrl = localStatusFileUrl(info.workspaceId, d->libraryUrl);
    SyncStatusLoadResult loaded = loadOrCreateStatus(d->config.statusFileUrl,
                                                     localStorage,
                                                     d->libraryUrl,
                                                     info.workspaceId,
                                                     forceRebuild,
                                                     d->storage.get());

    SyncConfig &config = d->config;
    config.workspaceId = info.workspaceId;
    config.localClientId = loaded.status.localClientId;
    const QString folder = d->libraryUrl.toLocalFile();
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    config.transactionsFolderUrl = QUrl::fromLocalFile(base + QStringLiteral("transactions/"));
    config.filesFolderUrl = QUrl::fromLocalFile(base + QStringLiteral("assets/"));
    config.localChangesFolderUrl =
        QUrl::fromLocalFile(base + QStringLiteral("transactions/") + config.localClientId + u'/');
    config.localFilesFolderUrl =
        QUrl::fromLocalFile(base + QStringLiteral("assets/") + config.localClientId + u'/');

    d->ownWritesPath = zqFolderPath(localStorage) + QStringLiteral("/own-writes.json");
    d->loadOwnWrites();
    if (!loaded.status.localPreviousHash)
        loaded.status.localPreviousHash = d->storage->infoChecksum();
    d->status = std::move(loaded.status);
    d->freshBuild = loaded.freshBuild;

    d->writeQueue = std::make_unique<ZqOperationQueue>();
    d->writeQueue->setMaxConcurrentOperationCount(1);
    d->syncQueue = std::make_unique<ZqOperationQueue>(QStringLiteral("sync"));
    d->syncQueue->setMaxConcurrentOperationCount(1);
    d->owner = this;

    // Saved changes an earlier run never wrote go out first, before any pass reads: a rebuilding pass
    // reads them back from this client's folder into the new database.
    d->journalPath = localUnwrittenChangesUrl(localStorage).toLocalFile();
    d->recoverJournal();
    if (pendingRecordCount() > 0) {
        writeTransaction({}, QDateTime::currentSecsSinceEpoch());
        waitUntilWritten();
    }
}

ZqSyncManager::~ZqSyncManager()
{
    // After removeObservers() the status file is written already, with the reading of the start of a
    // pass that ran meanwhile (which gives up and ends where it began): a manager let go after a pass
    // that outlived the closing must not write over the status of the library opened again since.
    const bool written = d->closed;
    // The library lets its manager go only after the last pass ended; anyone else who drops it with a
    // pass still running waits here for the pass to give up (its steps on the main thread are served).
    d->closed = true;
    d->syncQueue->waitUntilAllOperationsAreFinished();
    d->owner = nullptr;
    detach();
    if (written)
        waitUntilWritten();
    else
        flush();
    d->writeQueue.reset(); // empty: nothing runs that could still reach the fields
}

const SyncConfig &ZqSyncManager::config() const
{
    return d->config;
}

bool ZqSyncManager::freshBuild() const
{
    return d->freshBuild;
}

void ZqSyncManager::setFreshBuild(bool freshBuild)
{
    d->freshBuild = freshBuild;
}

SyncStatus ZqSyncManager::status() const
{
    std::lock_guard guard(d->statusLock);
    return d->status;
}

void ZqSyncManager::readStatus(const std::function<void(const SyncStatus &)> &read) const
{
    std::lock_guard guard(d->statusLock);
    read(d->status);
}

std::optional<DocumentHistoryStatus> ZqSyncManager::historyStatus(const QString &uid) const
{
    DocumentHistoryStatus slice;
    readStatus([&](const SyncStatus &status) { slice = zqDocumentHistoryStatus(status, uid); });
    return slice;
}

void ZqSyncManager::modifyStatus(const std::function<void(SyncStatus &)> &change)
{
    std::lock_guard guard(d->statusLock);
    change(d->status);
}

SyncStatus ZqSyncManager::withWritePositionsOf(SyncStatus read, const SyncStatus &current)
{
    read.localIndex = current.localIndex;
    read.localPreviousHash = current.localPreviousHash;
    read.localAssetIndex = current.localAssetIndex;
    return read;
}

void ZqSyncManager::setPassStartStatus(std::optional<SyncStatus> start)
{
    std::lock_guard guard(d->statusLock);
    d->passStart = std::move(start);
}

namespace
{

// What the status file gets: the status, with the read positions of a running pass's start.
SyncStatus storedStatus(ZqSyncManagerPrivate &d)
{
    std::lock_guard guard(d.statusLock);
    return d.passStart ? ZqSyncManager::withWritePositionsOf(*d.passStart, d.status) : d.status;
}

} // namespace

qint64 ZqSyncManager::remoteIndex(const QString &clientId) const
{
    std::lock_guard guard(d->statusLock);
    const auto found = d->status.remoteClientIndex.find(clientId);
    return found == d->status.remoteClientIndex.end() ? 0 : found->second;
}

void ZqSyncManager::setRemoteClientState(qint64 index, const QString &clientId)
{
    std::lock_guard guard(d->statusLock);
    d->status.remoteClientIndex[clientId] = index;
}

std::optional<QString> ZqSyncManager::remoteHash(const QString &clientId) const
{
    std::lock_guard guard(d->statusLock);
    if (!d->status.remoteClientHash)
        return std::nullopt;
    const auto found = d->status.remoteClientHash->find(clientId);
    if (found == d->status.remoteClientHash->end())
        return std::nullopt;
    return found->second;
}

ZqSyncHistoryCache &ZqSyncManager::historyCache() const
{
    return d->historyCache;
}

void ZqSyncManager::attach(ManagedObjectContext &mainContext)
{
    detach();
    d->attachedContext = &mainContext;
    d->changeConnection =
        QObject::connect(&mainContext,
                         &ManagedObjectContext::objectsDidChange,
                         &mainContext,
                         [this](const ObjectsDidChangeEvent &event) { collectLocalChanges(event); });
    d->saveConnection = QObject::connect(&mainContext,
                                         &ManagedObjectContext::didSave,
                                         &mainContext,
                                         [this](const DidSaveEvent &) { d->storeSaved(); });
}

void ZqSyncManager::detach()
{
    if (d->attachedContext) {
        QObject::disconnect(d->changeConnection);
        QObject::disconnect(d->saveConnection);
    }
    d->attachedContext.clear();
    d->changeConnection = {};
    d->saveConnection = {};
}

void ZqSyncManager::waitUntilWritten()
{
    d->writeQueue->waitUntilAllOperationsAreFinished();
}

bool ZqSyncManager::flush()
{
    waitUntilWritten();
    return writeSyncStatus(d->config.statusFileUrl, storedStatus(*d));
}

qsizetype ZqSyncManager::pendingRecordCount() const
{
    std::lock_guard guard(d->unwrittenLock);
    return static_cast<qsizetype>(d->unwritten.size());
}

bool ZqSyncManager::journalReachedTheDisk() const
{
    std::lock_guard guard(d->journalLock);
    return d->journalDurable;
}

QString ZqSyncManager::localClientId() const
{
    // A copied per-machine folder makes the manager take a new client id while it runs.
    std::lock_guard guard(d->statusLock);
    return d->config.localClientId;
}

QString ZqSyncManager::workspaceId() const
{
    return d->config.workspaceId;
}

qint64 ZqSyncManager::takeNextAssetIndex()
{
    std::lock_guard guard(d->statusLock);
    return d->status.localAssetIndex++;
}

void ZqSyncManager::persistAssetIndex()
{
    writeSyncStatus(d->config.statusFileUrl, storedStatus(*d));
}
