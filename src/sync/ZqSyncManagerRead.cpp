// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileManagerExtensions.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "library/DuplicateCache.h"
#include "library/SyncReadWarning.h"
#include "library/ZqConflictResolution.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorage.h"
#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "model/ZqCloudProvider.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/SyncTransactionFolderReader.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <future>
#include <map>
#include <utility>

namespace
{

// How long a file of another client may be missing, while later files of it are there, before the reader
// passes over it: sync tools deliver files out of order, but a file that never comes must not keep every
// later change of that client away for ever.
constexpr qint64 missingFileGraceSeconds = 60 * 60;

// At most this many missing files in a row are passed over in a rebuild, and looked past for a later one.
constexpr qint64 maximumConsecutiveMisses = 999;

bool isClosing(LibraryState state)
{
    return state == LibraryState::closing || state == LibraryState::closed;
}

QString skippedText(qint64 skipped, const QString &clientId)
{
    return QStringLiteral(
               "Sync: Skipped %1 missing or corrupt transaction(s) for %2. If they do not come, use "
               "Rebuild from the Library Folder (File menu), or Save a Copy (File menu) in repair "
               "mode.")
        .arg(skipped)
        .arg(clientId);
}

// A file of another client read through the storage and decoded; none when it is not there. Throws what
// reading or decoding throws.
std::optional<SyncTransactionDescription> readStoredTransaction(ZqStorage &storage,
                                                                const QString &clientId,
                                                                qint64 index)
{
    if (const std::optional<ZqTransactionFile> file = storage.readTransactionFile(clientId, index))
        return decodeSyncTransaction(file->data);
    return std::nullopt;
}

} // namespace

void ZqSyncManager::setLibraryStateSource(std::function<LibraryState()> state)
{
    d->libraryState = std::move(state);
}

void ZqSyncManager::setClock(std::function<QDateTime()> clock)
{
    d->clock = std::move(clock);
}

void ZqSyncManager::setCloudProvider(std::shared_ptr<ZqCloudProvider> provider)
{
    d->cloudProvider = std::move(provider);
}

qint64 ZqSyncManager::syncRound() const
{
    return d->syncRound;
}

void ZqSyncManager::applyRemoteChanges(ManagedObjectContext &moc)
{
    SyncReadPass pass;
    applyRemoteChanges(moc, pass);
}

void ZqSyncManager::applyRemoteChanges(ManagedObjectContext &moc, SyncReadPass &pass)
{
    {
        std::lock_guard guard(d->syncActiveLock);
        if (d->syncActive) {
            zqLogWarning(QStringLiteral("#sync #read #panic Already active, skipping"));
            return;
        }
        d->syncActive = true;
    }

    // A pass that throws must not leave the manager marked active, or every later pass is skipped until
    // the application restarts.
    struct ActivePass {
        ZqSyncManagerPrivate &d;

        ~ActivePass()
        {
            std::lock_guard guard(d.syncActiveLock);
            d.syncActive = false;
        }
    } activePass{*d};

    const qint64 round = ++d->syncRound;
    if (d->freshBuild)
        zqLogInfo(QStringLiteral("#sync #read Fresh build starting"));
    // A rebuild's histories wait for the end of its changes; a pass that ends early forgets its records,
    // which go with its context.
    d->historiesWait = d->freshBuild;

    struct HistoriesWait {
        ZqSyncManagerPrivate &d;

        ~HistoriesWait()
        {
            d.historiesWait = false;
            d.historiesToWrite.clear();
        }
    } historiesWait{*d};

    resolveConflictsAt(d->libraryUrl);
    clearEntityCache();

    {
        std::lock_guard guard(d->statusLock);
        pass.pendingChanges = d->status.pendingChanges;
        pass.startIndexes = d->status.remoteClientIndex;
    }
    QStringList clients;
    if (d->storage) {
        try {
            clients = d->storage->zqStorageClientIdList();
        } catch (const std::exception &error) {
            zqLogWarning(QStringLiteral("#sync #read The client folders could not be listed: ")
                         + QString::fromUtf8(error.what()));
        }
    }
    for (const QString &clientId : std::as_const(clients)) {
        // A rebuild reads this client's own folder too: it holds what an earlier run saved but never
        // wrote (the manager writes it when it starts).
        if (clientId == d->config.localClientId && !d->freshBuild)
            continue;
        if (isClosing(d->currentLibraryState())) {
            zqLogInfo(QStringLiteral("#sync #read #panic Aborting applyRemoteChanges: library is closing"));
            break;
        }
        processRemoteClient(clientId, moc, pass);
    }
    {
        std::lock_guard guard(d->statusLock);
        d->status.pendingChanges = pass.pendingChanges;
    }
    processPendingChanges(moc, pass);
    d->writeWaitingHistories(moc);
    zqLogUser(QStringLiteral("Applied %1 remote changes.").arg(pass.appliedChanges));
    // The user log alone is not enough: missing changes ask the user to act, once for the whole pass.
    if (pass.skippedTransactions > 0)
        zqPresentError(SyncReadWarning(SyncReadWarning::Case::transactionsSkipped, pass.skippedTransactions));
    d->presentReadNotices(pass);

    if (round <= 1 && d->duplicates) {
        d->duplicates->duplicatesFillCache(moc);
        zqLogInfo(QStringLiteral("#sync #read Duplicates cache filled after initial sync round"));
    }
    if (d->freshBuild) {
        zqLogInfo(QStringLiteral("#sync #read Fresh build complete"));
        d->freshBuild = false;
        std::lock_guard guard(d->statusLock);
        d->status.initialSyncComplete = true;
    }
}

void ZqSyncManager::processRemoteClient(const QString &clientId,
                                        ManagedObjectContext &moc,
                                        SyncReadPass &pass)
{
    // The name comes from the shared folder: only a uid names a client, and it becomes a path component.
    if (!zqIsUID(clientId) || (clientId == d->config.localClientId && !d->freshBuild)) {
        zqLogWarning(QStringLiteral("#sync #read Not a client folder: ") + clientId.left(64));
        return;
    }
    const bool fresh = d->freshBuild;
    qint64 index = remoteIndex(clientId);
    // A rebuild counts the client's files beside the reading: the count is asked once a file is missing
    // (the end, or a gap) and at the end.
    std::future<qint64> counting;
    if (fresh && d->storage) {
        if (const std::optional<QUrl> root = d->storage->url()) {
            const QUrl folder =
                QUrl::fromLocalFile(root->toLocalFile() + QStringLiteral("/transactions/") + clientId);
            counting =
                std::async(std::launch::async, [folder] { return zqCountFilesRecursively(folder, true); });
        }
    }
    std::optional<qint64> counted;
    const auto expectedFileCount = [&] {
        if (!counted)
            counted = counting.valid() ? counting.get() : 0;
        return *counted;
    };
    std::optional<QString> expectedHash = index != 0 ? remoteHash(clientId) : std::nullopt;
    if (!expectedHash && d->storage)
        expectedHash = d->storage->infoChecksum();
    qint64 apiVersion = 0;
    {
        std::lock_guard guard(d->statusLock);
        apiVersion = d->status.apiVersion;
    }

    qint64 readCount = 0;
    qint64 damagedCount = 0; // there, but not readable or not decodable
    qint64 skippedCount = 0;
    qint64 consecutiveMisses = 0;
    bool chainKnown = true; // false after a file was passed over: the next link cannot be checked
    bool stopped = isClosing(d->currentLibraryState());
    bool heldBack = false; // a file of a newer format ended the reading

    // The reader goes on without the `count` files from `from` on: remembered, so that every later pass
    // looks for them again.
    const auto passOver = [&](qint64 from, qint64 count) {
        std::lock_guard guard(d->statusLock);
        for (qint64 passed = from; passed < from + count; ++passed)
            d->status.addPassedOverTransaction(clientId, passed);
    };
    // Whether any file after `index` is there, so that the one at `index` is a gap and not the end.
    const auto laterFileExists = [&] {
        for (qint64 later = index + 1; later <= index + maximumConsecutiveMisses; ++later) {
            const std::optional<QStringList> path = d->storage->transactionFilePath(clientId, later);
            if (path && QFileInfo::exists(d->storage->fileURL(*path).toLocalFile()))
                return true;
        }
        return false;
    };
    // In a normal pass: whether the file at `index`, missing or unreadable, is passed over now.
    const auto passOverGap = [&] {
        const QPair<QString, qint64> file(clientId, index);
        const QDateTime now = d->now();
        const auto since = d->missingSince.constFind(file);
        if (since == d->missingSince.constEnd()) {
            d->missingSince.insert(file, now);
            if (laterFileExists())
                d->noteHeldBack(clientId, index, now.addSecs(missingFileGraceSeconds));
            return false;
        }
        if (since->secsTo(now) < missingFileGraceSeconds || !laterFileExists())
            return false;
        d->missingSince.remove(file);
        passOver(index, 1);
        ++pass.skippedTransactions;
        zqLogUserWarn(skippedText(1, clientId), zqHelpLinkUserInfo(QStringLiteral("repair")));
        return true;
    };

    // Older than anything below, so first: the files passed over before that have come since.
    if (d->storage && !stopped)
        readPassedOverFiles(clientId, moc, pass);

    // File access: the client's files through one reader, which reads and decodes ahead.
    std::optional<SyncTransactionFolderReader> reader;
    if (d->storage)
        reader.emplace(*d->storage, clientId);

    while (!stopped) {
        if (d->currentLibraryState() == LibraryState::closed) {
            stopped = true;
            break;
        }
        SyncTransactionFolderReader::Entry read;
        if (reader)
            read = reader->read(index);
        std::optional<ZqTransactionFile> &file = read.file;
        // Too large, or not readable at all: handled as a file that does not decode.
        const bool unreadable = read.readError.has_value();
        if (unreadable)
            zqLogInfo(QStringLiteral("#sync #read Could not read %1.%2: ").arg(clientId).arg(index)
                      + *read.readError);
        if (!file && !unreadable) {
            requestFileDownload(true, clientId, index);
            if (!fresh) {
                if (d->storage && passOverGap()) {
                    ++index;
                    chainKnown = false;
                    continue;
                }
                break;
            }
            // Every file there has been seen, or too many are missing in a row: this is the end.
            if (readCount + damagedCount >= expectedFileCount()
                || consecutiveMisses >= maximumConsecutiveMisses)
                break;
            // Passed over only once a later file shows that this one is a gap, not the end.
            ++index;
            ++consecutiveMisses;
            chainKnown = false;
            if (isClosing(d->currentLibraryState())) {
                stopped = true;
                break;
            }
            continue;
        }
        // A file is there: the missing ones before it were gaps.
        passOver(index - consecutiveMisses, consecutiveMisses);
        skippedCount += consecutiveMisses;
        consecutiveMisses = 0;

        std::optional<SyncTransactionDescription> &transaction = read.transaction;
        if (file && !transaction)
            zqLogInfo(QStringLiteral("#sync #read %1.%2 does not decode: ").arg(clientId).arg(index)
                      + read.decodeError);
        if (!transaction) {
            // Read again every pass, but warned about once.
            if (!d->warnedFiles.contains({clientId, index})) {
                d->warnedFiles.insert({clientId, index});
                zqLogUserWarn(
                    QStringLiteral("Sync: Failed to process sync data for %1.%2.").arg(clientId).arg(index),
                    zqHelpLinkUserInfo(QStringLiteral("repair")));
            }
            if (fresh) {
                passOver(index, 1);
                ++index;
                ++skippedCount;
                ++damagedCount;
                chainKnown = false;
                if (isClosing(d->currentLibraryState())) {
                    stopped = true;
                    break;
                }
                continue;
            }
            if (d->storage && passOverGap()) {
                ++index;
                chainKnown = false;
                continue;
            }
            break;
        }
        d->missingSince.remove({clientId, index});
        if (d->holdsBackNewerFormat(clientId, index, *transaction, pass)) {
            heldBack = true;
            break;
        }
        d->noteArrived(clientId, index);

        const SyncTransactionHeader &header = transaction->header;
        const QString where = clientId + u'.' + QString::number(index);
        if (chainKnown && apiVersion < 5) {
            if (expectedHash && header.p && *expectedHash != *header.p)
                zqLogInfo(QStringLiteral("Sync: Previous hash mismatch for ") + where
                          + QStringLiteral(". This may indicate data corruption."));
        } else if (chainKnown) {
            if (!header.p) {
                zqLogUserWarn(QStringLiteral("Sync inconsistency for ") + where
                                  + QStringLiteral(": missing required previous hash."),
                              zqHelpLinkUserInfo(QStringLiteral("sync")));
            } else if (!expectedHash) {
                zqLogUserWarn(QStringLiteral("Sync inconsistency for ") + where
                                  + QStringLiteral(": missing expected previous hash."),
                              zqHelpLinkUserInfo(QStringLiteral("sync")));
            } else if (*expectedHash != *header.p) {
                zqLogWarning(QStringLiteral("Sync: Previous hash mismatch for ") + where
                             + QStringLiteral(". Expected ") + *expectedHash + QStringLiteral(", got ")
                             + *header.p + u'.');
                zqLogUserWarn(QStringLiteral("Sync inconsistency for ") + where
                                  + QStringLiteral(": hash mismatch."),
                              zqHelpLinkUserInfo(QStringLiteral("sync")));
            }
        }
        applyTransaction(clientId, index, *transaction, moc, pass);
        d->noteDroppedLines(clientId, index, *transaction, pass);

        ++index;
        ++readCount;
        // The loading view counts the transactions read while a library opens.
        ZqLoadingStatus::shared().incrementTransactions();
        expectedHash = std::move(file->checksum);
        chainKnown = true;
        if (reader)
            reader->discard(std::move(read));
        if (isClosing(d->currentLibraryState())) {
            stopped = true;
            break;
        }
    }
    if (stopped)
        zqLogInfo(QStringLiteral("#sync #read #panic Aborting processRemoteClient: library is closing"));
    // Missing files after the last one there are not passed over: the next pass starts at the first.
    index -= consecutiveMisses;
    {
        std::lock_guard guard(d->statusLock);
        d->status.addEntryTransactions(clientId, std::move(pass.entryTransactions));
    }
    pass.entryTransactions.clear();

    if (fresh) {
        pass.skippedTransactions += skippedCount;
        if (skippedCount > 0)
            zqLogUserWarn(skippedText(skippedCount, clientId), zqHelpLinkUserInfo(QStringLiteral("repair")));
        else if (expectedFileCount() > 0 && readCount < expectedFileCount() && !heldBack)
            zqLogUserWarn(
                QStringLiteral("Sync: %1 files have not been imported for %2. Maybe some files are still "
                               "downloading from your sync solution?")
                    .arg(expectedFileCount() - readCount)
                    .arg(clientId),
                zqHelpLinkUserInfo(QStringLiteral("repair")));
    }
    setRemoteClientState(index, clientId);
    std::lock_guard guard(d->statusLock);
    if (!d->status.remoteClientHash)
        d->status.remoteClientHash.emplace();
    if (expectedHash)
        (*d->status.remoteClientHash)[clientId] = *expectedHash;
    else
        d->status.remoteClientHash->erase(clientId);
}

void ZqSyncManager::applyTransaction(const QString &clientId,
                                     qint64 index,
                                     const SyncTransactionDescription &transaction,
                                     ManagedObjectContext &moc,
                                     SyncReadPass &pass)
{
    const SyncTransactionHeader &header = transaction.header;
    if (header.did) {
        std::lock_guard guard(d->statusLock);
        if (!d->status.clientToDeviceId)
            d->status.clientToDeviceId.emplace();
        (*d->status.clientToDeviceId)[clientId] = *header.did;
    }

    // Documents after everything else, so that the tags and tax values they name are there first.
    std::vector<const ZqJsonValue::Object *> changes;
    for (const ZqJsonValue &line : transaction.lines) {
        if (line.isObject())
            changes.push_back(&line.object());
    }
    std::stable_partition(changes.begin(), changes.end(), [](const ZqJsonValue::Object *change) {
        const auto type = change->find(QStringLiteral("_type"));
        return type == change->end() || type->second.toString() != QLatin1String("doc");
    });
    QSet<QString> affectedKeys;
    for (const ZqJsonValue::Object *change : changes) {
        const auto id = change->find(QStringLiteral("_id"));
        if (id == change->end() || !id->second.isString() || id->second.toString().isEmpty()) {
            zqLogWarning(QStringLiteral("Invalid change missing _id for ") + clientId + u'.'
                         + QString::number(index));
            continue;
        }
        const QString uid = id->second.toString();
        const auto version = change->find(QStringLiteral("_v"));
        const qint64 vtRemote = version != change->end() ? version->second.toInt64().value_or(0) : 0;
        const auto type = change->find(QStringLiteral("_type"));
        bool applyNow = type != change->end() && type->second.isString();
        if (!applyNow)
            applyNow = recordExists(uid, moc);
        if (!applyNow) {
            PendingChangeData pending;
            pending.uid = uid;
            pending.change = *change;
            pending.vtRemote = vtRemote;
            pending.transactionTimestamp = header.t;
            pending.remoteClientId = clientId;
            pending.transactionIndex = index;
            pass.pendingChanges[uid].push_back(std::move(pending));
            continue;
        }
        const bool applied = applySingleChange(*change,
                                               uid,
                                               vtRemote,
                                               header.t,
                                               clientId,
                                               moc,
                                               pass.taxValueCache,
                                               affectedKeys);
        keepDeferredTaxValueChanges(pass.pendingChanges, index);
        if (applied) {
            ++pass.appliedChanges;
            pass.appliedKinds.insert(d->appliedKind);
        }
        // A change that lost to this machine's values is the record's history too: the history shows
        // both values of a conflict.
        if (applied || d->changeReachedRecord)
            pass.entryTransactions.push_back({uid, index});
        d->changeReachedRecord = false;
    }
}

void ZqSyncManager::readPassedOverFiles(const QString &clientId,
                                        ManagedObjectContext &moc,
                                        SyncReadPass &pass)
{
    std::vector<qint64> indexes;
    {
        std::lock_guard guard(d->statusLock);
        indexes = d->status.passedOverTransactionsOf(clientId);
    }
    const qint64 next = remoteIndex(clientId);
    qint64 arrived = 0;
    for (const qint64 index : indexes) {
        if (isClosing(d->currentLibraryState()))
            break;
        if (index >= next) {
            // Not passed over (any more): the reading from `next` on reads it in its turn.
            std::lock_guard guard(d->statusLock);
            d->status.removePassedOverTransaction(clientId, index);
            continue;
        }
        const QPair<QString, qint64> key(clientId, index);
        ZqSyncManagerPrivate::FileSignature signature;
        try {
            const std::optional<QStringList> path = d->storage->transactionFilePath(clientId, index);
            if (!path)
                continue;
            const QFileInfo info(d->storage->fileURL(*path).toLocalFile());
            if (!info.isFile())
                continue; // still missing: a stat per pass, no read
            signature = {info.size(), info.lastModified(), info.metadataChangeTime()};
        } catch (const std::exception &error) {
            zqLogInfo(QStringLiteral("#sync #read No path for %1.%2: ").arg(clientId).arg(index)
                      + zqDescribe(error));
            continue;
        }
        // A damaged file is read again only once it has changed.
        if (const auto tried = d->passedOverTried.constFind(key);
            tried != d->passedOverTried.constEnd() && *tried == signature)
            continue;
        std::optional<SyncTransactionDescription> transaction;
        try {
            transaction = readStoredTransaction(*d->storage, clientId, index);
        } catch (const std::exception &error) {
            zqLogInfo(QStringLiteral("#sync #read Passed-over file %1.%2 does not read yet: ")
                          .arg(clientId)
                          .arg(index)
                      + zqDescribe(error));
        }
        if (!transaction) {
            d->passedOverTried.insert(key, signature);
            continue;
        }
        if (d->holdsBackNewerFormat(clientId, index, *transaction, pass))
            continue;
        d->passedOverTried.remove(key);
        d->noteArrived(clientId, index);
        zqLogInfo(QStringLiteral("#sync #read Passed-over file %1.%2 has come, applying it")
                      .arg(clientId)
                      .arg(index));
        applyTransaction(clientId, index, *transaction, moc, pass);
        d->noteDroppedLines(clientId, index, *transaction, pass);
        pass.lateFiles.insert({clientId, index});
        ZqLoadingStatus::shared().incrementTransactions();
        {
            std::lock_guard guard(d->statusLock);
            d->status.removePassedOverTransaction(clientId, index);
        }
        ++arrived;
    }
    if (arrived > 0)
        zqLogUser(zqLocalized(QStringLiteral("sync.log.passedOverRead")).arg(arrived).arg(clientId));
}

bool ZqSyncManager::recordExists(const QString &uid, ManagedObjectContext &moc)
{
    d->useEntityCacheContext(moc);
    if (d->entityCache.contains(uid))
        return true;
    ManagedObject *object = nullptr;
    if (!d->freshBuild)
        object = zqGetRecordObjectIncludingDeleted(&moc, QString::fromLatin1(BaseSchema::entityName), uid);
    if (!object && uidExistsInDatabase(uid, moc))
        object = zqGetRecordObjectIncludingDeleted(&moc, QString::fromLatin1(BaseSchema::entityName), uid);
    if (object)
        cacheEntity(uid, object);
    return object != nullptr;
}

void ZqSyncManager::keepDeferredTaxValueChanges(SyncPendingChanges &pending, std::optional<qint64> index)
{
    for (auto &[taxValueUid, change] : d->deferredTaxValueChanges) {
        change.transactionIndex = index;
        pending[taxValueUid].push_back(std::move(change));
    }
    d->deferredTaxValueChanges.clear();
}

void ZqSyncManager::processPendingChanges(ManagedObjectContext &moc, SyncReadPass &pass)
{
    SyncPendingChanges remaining;
    {
        std::lock_guard guard(d->statusLock);
        remaining = d->status.pendingChanges;
    }
    bool closing = false;
    if (!remaining.empty() && isClosing(d->currentLibraryState())) {
        zqLogInfo(QStringLiteral("#sync #read Aborting processPendingChanges: library is closing"));
        closing = true;
    }
    while (!closing && !remaining.empty()) {
        bool progress = false;
        SyncPendingChanges next;
        for (const auto &[uid, list] : remaining) {
            // A change that waits for a tax value waits under the tax value's uid.
            const bool exists = pass.taxValueCache.count(uid) || recordExists(uid, moc);
            std::vector<PendingChangeData> kept;
            for (const PendingChangeData &pending : list) {
                if (!exists) {
                    kept.push_back(pending);
                    continue;
                }
                const QString target = pending.uid.isEmpty() ? uid : pending.uid;
                QSet<QString> affectedKeys;
                const bool applied = applySingleChange(pending.change,
                                                       target,
                                                       pending.vtRemote,
                                                       pending.transactionTimestamp,
                                                       pending.remoteClientId,
                                                       moc,
                                                       pass.taxValueCache,
                                                       affectedKeys);
                keepDeferredTaxValueChanges(next, pending.transactionIndex);
                if (applied) {
                    ++pass.appliedChanges;
                    pass.appliedKinds.insert(d->appliedKind);
                    progress = true;
                    pass.appliedPending[target].push_back(pending);
                    if (pending.transactionIndex) {
                        std::lock_guard guard(d->statusLock);
                        d->status.addEntryTransaction(target,
                                                      pending.remoteClientId,
                                                      *pending.transactionIndex);
                    }
                }
            }
            if (!kept.empty()) {
                std::vector<PendingChangeData> &into = next[uid];
                into.insert(into.begin(), kept.begin(), kept.end());
            }
        }
        remaining = std::move(next);
        if (!progress || remaining.empty())
            break;
        if (isClosing(d->currentLibraryState())) {
            zqLogInfo(QStringLiteral("#sync #read Aborting processPendingChanges: library is closing"));
            break;
        }
    }
    qint64 left = 0;
    for (const auto &entry : remaining)
        left += static_cast<qint64>(entry.second.size());
    {
        std::lock_guard guard(d->statusLock);
        d->status.pendingChanges = remaining;
    }
    // Once per number left, so that a change that never finds its record does not warn every pass.
    if (left > 0 && left != d->lastPendingWarning)
        zqLogUserWarn(QStringLiteral("Sync: %1 pending changes could not be processed.").arg(left));
    d->lastPendingWarning = left;
}

void ZqSyncManager::watchLocalEdits()
{
    std::lock_guard guard(d->localEditsLock);
    d->localEdits.emplace();
}

QSet<QString> ZqSyncManager::takeLocalEdits()
{
    std::lock_guard guard(d->localEditsLock);
    QSet<QString> edited = d->localEdits.value_or(QSet<QString>());
    d->localEdits.reset();
    return edited;
}

void ZqSyncManager::reapplyToLocalEdits(ManagedObjectContext &moc,
                                        SyncReadPass &pass,
                                        const QSet<QString> &edited)
{
    if (edited.isEmpty())
        return;
    // The files of this pass that changed each record: those the status lists for it from where the
    // pass began reading their client, and the passed-over ones it read.
    std::map<QString, SyncStatus::ClientIndexes> files;
    {
        std::lock_guard guard(d->statusLock);
        if (d->status.entryTransactionHistory) {
            for (const QString &uid : edited) {
                const auto entry = d->status.entryTransactionHistory->find(uid);
                if (entry == d->status.entryTransactionHistory->end())
                    continue;
                for (const auto &[clientId, indexes] : entry->second) {
                    const auto start = pass.startIndexes.find(clientId);
                    const qint64 from = start == pass.startIndexes.end() ? 0 : start->second;
                    for (const qint64 index : indexes)
                        if (index >= from || pass.lateFiles.count({clientId, index}))
                            files[uid][clientId].push_back(index);
                }
            }
        }
    }
    // Each file is read and decoded once, however many of the edited records it changed.
    std::map<std::pair<QString, qint64>, std::optional<SyncTransactionDescription>> transactions;
    const auto transactionOf = [&](const QString &clientId,
                                   qint64 index) -> const std::optional<SyncTransactionDescription> & {
        const auto [found, inserted] = transactions.try_emplace({clientId, index});
        if (!inserted)
            return found->second;
        try {
            found->second = readStoredTransaction(*d->storage, clientId, index);
        } catch (const std::exception &error) {
            zqLogWarning(
                QStringLiteral("#sync #read %1.%2 could not be read again: ").arg(clientId).arg(index)
                + QString::fromUtf8(error.what()));
        }
        return found->second;
    };
    const auto applyFile = [&](const QString &uid, const QString &clientId, qint64 index) {
        const std::optional<SyncTransactionDescription> &transaction = transactionOf(clientId, index);
        if (!transaction)
            return;
        for (const ZqJsonValue &line : transaction->lines) {
            const ZqJsonValue *id = line.isObject() ? line.find(QStringLiteral("_id")) : nullptr;
            if (!id || !id->isString() || id->toString() != uid)
                continue;
            const ZqJsonValue *version = line.find(QStringLiteral("_v"));
            QSet<QString> affectedKeys;
            applySingleChange(line.object(),
                              uid,
                              version ? version->toInt64().value_or(0) : 0,
                              transaction->header.t,
                              clientId,
                              moc,
                              pass.taxValueCache,
                              affectedKeys);
        }
    };

    moc.performAndWait([&] {
        d->useEntityCacheContext(moc);
        d->reapplying = true;
        struct Reapplying {
            bool &flag;

            ~Reapplying() { flag = false; }
        } reapplying{d->reapplying};
        for (const QString &uid : edited) {
            ManagedObject *object = d->entityCache.value(uid);
            // A record the pass made is not in the main context; one it left alone has nothing to push.
            if (!object || object->isInserted() || !object->hasChanges())
                continue;
            zqLogInfo(QStringLiteral("#sync #read Edited locally during the pass, applied again: ") + uid);
            moc.refreshObject(object);
            if (d->storage) {
                for (auto &[clientId, indexes] : files[uid]) {
                    std::sort(indexes.begin(), indexes.end());
                    for (const qint64 index : indexes)
                        applyFile(uid, clientId, index);
                }
            }
            if (const auto pending = pass.appliedPending.find(uid); pending != pass.appliedPending.end()) {
                for (const PendingChangeData &change : pending->second) {
                    QSet<QString> affectedKeys;
                    applySingleChange(change.change,
                                      uid,
                                      change.vtRemote,
                                      change.transactionTimestamp,
                                      change.remoteClientId,
                                      moc,
                                      pass.taxValueCache,
                                      affectedKeys);
                }
            }
        }
        // What still waits for a tax value was kept pending by the first application.
        d->deferredTaxValueChanges.clear();
    });
}

bool ZqSyncManager::requestFileDownload(bool isTransaction, const QString &clientId, qint64 index)
{
    if (!d->storage || !d->cloudProvider || !zqIsUID(clientId))
        return false;
    QStringList path = zqDistributedFilePath(index, 1000);
    if (path.isEmpty())
        return false;
    path.last() += d->storage->fileExtension();
    path.prepend(clientId);
    path.prepend(isTransaction ? QStringLiteral("transactions") : QStringLiteral("assets"));
    try {
        d->cloudProvider->startDownloading(d->storage->fileURL(path));
    } catch (const std::exception &error) {
        zqLogInfo(QStringLiteral("#sync #read No download of %1.%2: ").arg(clientId).arg(index)
                  + QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}
