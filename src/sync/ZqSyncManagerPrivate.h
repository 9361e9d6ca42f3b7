// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDebouncer.h"
#include "foundation/ZqJsonValue.h"
#include "foundation/ZqOperationQueue.h"
#include "library/LibraryState.h"
#include "library/ZqSyncPresenter.h"
#include "library/ZqSyncPresenterDelegate.h"
#include "platform/store/AttributeKey.h"
#include "platform/store/StoreValue.h"
#include "sync/SyncCapturedChanges.h"
#include "sync/SyncConfig.h"
#include "sync/SyncFieldConflict.h"
#include "sync/SyncReadPass.h"
#include "sync/SyncStatus.h"
#include "sync/ZqSyncHistoryCache.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class DuplicateCache;
struct SyncTransactionDescription;
class ManagedObject;
class ManagedObjectContext;
class StoreValue;
class ZqCloudProvider;
class ZqStorage;

// The fields of a sync manager. The write queue's operations hold it weakly, so that a write queued when
// the manager goes away finds nothing to write into.
class ZqSyncManagerPrivate
{
public:
    // On the write queue: writes the records of the capture, with those of earlier failed writes before
    // them and those captured after it at the same time behind them, as the next transaction file of this
    // client; keeps them all for the next write when that fails. Nothing when an earlier write took the
    // capture along.
    void writeQueued(qint64 captureNumber);

    // The apply step of one key of a remote change, and of one converted value.
    void applyKey(ManagedObject *object,
                  const QString &uid,
                  const QString &recordKey,
                  const ZqJsonValue &value,
                  SyncFieldConflict &rule,
                  SyncTaxValueCache &taxValueCache,
                  qint64 transactionTimestamp,
                  const QString &remoteClientId);
    void applyValue(ManagedObject *object,
                    const QString &uid,
                    const AttributeKey &attribute,
                    const StoreValue &value);

    // The values of a record's keys that a remote change names, before it is applied, and when this
    // machine last changed the record.
    struct LocalValuesBefore {
        QHash<QString, StoreValue> values;
        QDateTime changed;

        static LocalValuesBefore of(const ManagedObject &object, const ZqJsonValue::Object &change);
    };

    // Tells the user log of each value of this machine that the applied change replaced while both
    // machines changed it at the same time (equal versions, or the other's change made before this
    // machine's).
    void reportReplacedLocalValues(ManagedObject &object,
                                   const std::vector<SyncFieldConflict::Replaced> &replacedKeys,
                                   const LocalValuesBefore &before,
                                   const QDateTime &transactionDate,
                                   const QString &remoteClientId,
                                   ManagedObjectContext &moc);
    // Set by applySingleChange when the change reached its record without being applied whole.
    bool changeReachedRecord = false;
    // Set by applySingleChange: the kind of the last record a change reached.
    QString appliedKind;
    // The shared settings made here from defaults become the library's when a change from the folder
    // reaches them: the marks of their making go.
    void adoptLibrarySettings(ManagedObject &object);
    // A one-time step's mark: it only ever goes from not done to done.
    void applyOneTimeFlag(ManagedObject *object,
                          const QString &uid,
                          const QString &attribute,
                          const ZqJsonValue &value,
                          SyncFieldConflict &rule);
    void applyJsonObjectKey(ManagedObject *object,
                            const QString &uid,
                            const QString &attribute,
                            const ZqJsonValue &value,
                            SyncFieldConflict &rule,
                            SyncTaxValueCache &taxValueCache,
                            qint64 transactionTimestamp,
                            const QString &remoteClientId);

    QUrl libraryUrl;
    std::shared_ptr<ZqStorage> storage;
    DuplicateCache *duplicates = nullptr;
    SyncConfig config;
    bool encrypted = false; // the info file has an encryption block
    std::unique_ptr<QLockFile> writerLock;

    mutable std::mutex statusLock; // guards status and passStart, for one access at a time
    SyncStatus status;
    // While a pass runs: the status when it began. Its read positions are the ones the status file gets
    // meanwhile, as the pass's changes are not in the store yet.
    std::optional<SyncStatus> passStart;

    ZqSyncHistoryCache historyCache;
    std::atomic<bool> freshBuild = false;

    std::unique_ptr<ZqOperationQueue> writeQueue;
    mutable std::mutex unwrittenLock; // guards unwritten and the capture journal's fields
    ZqJsonValue::Array unwritten;     // records whose write failed, oldest first
    // When the oldest of them was captured: the file that takes them carries that time, which readers
    // give the records they make from it (their time of making, which every machine must tell alike).
    std::optional<qint64> unwrittenSince;
    // A failed write holds records (in unwritten, or taken again by the write that retries them): until a
    // write succeeds, the journal is their only lasting copy and waits for the disk.
    bool failedWriteHeld = false;

    // Captured records that no transaction file holds yet. Those that a save of the store has made lasting
    // are also kept in the per-machine journal file, so that a process killed before it wrote them writes
    // them at its next start instead of keeping them to this machine.
    SyncCaptures captured;
    qint64 capturedCount = 0; // numbers given so far
    qint64 savedThrough = 0;  // the captures up to this number are in the store
    // The captures up to this number are taken by a write: written, or kept in unwritten. Write queue.
    qint64 takenThrough = 0;
    // The captures the journal file holds, by number: it is written again only when these change.
    qint64 journalFrom = 0;
    qint64 journalThrough = 0;
    bool journalDurable = false; // the journal file's bytes reached the disk (or there is none)
    QString journalPath;
    QMetaObject::Connection saveConnection;
    // Orders the writes of the journal file, which run outside unwrittenLock so that capturing never
    // waits for the disk; taken before unwrittenLock.
    mutable std::mutex journalLock;

    // The attached context saved: every capture so far is in the store. Main thread.
    void storeSaved();
    // Writes the journal of the saved, unwritten captures, or removes it when there are none; nothing
    // when it holds them already. Takes journalLock and unwrittenLock.
    void updateJournal();
    // Puts what the journal of an earlier process holds in front of this one's unwritten records.
    void recoverJournal();
    void removeEarlierJournals();
    bool interruptedWritesRemoved = false; // write queue only

    // The last transaction file this machine wrote, as the per-machine folder remembers it (a copy of the
    // folder on another computer remembers the same and no later one). Under statusLock.
    struct OwnWrite {
        qint64 index = 0;
        QString checksum;
    };

    std::optional<OwnWrite> lastOwnWrite;
    QString ownWritesPath;
    // A write found the client's next file written by another computer.
    std::atomic<bool> sharedClientFound = false;
    void loadOwnWrites();
    // On the write queue, before the file `index` is written; answers the record it replaced, which
    // restoreOwnWrite() puts back when the file turns out to be taken.
    std::optional<OwnWrite> noteOwnWrite(qint64 index, const QString &checksum);
    void restoreOwnWrite(const std::optional<OwnWrite> &before);
    void storeOwnWrite(const std::optional<OwnWrite> &record);
    // Whether the client's file `index` can be one this machine wrote.
    bool isOwnWrite(qint64 index) const;

    // The read pass's caches: used by one pass at a time on the sync queue, without a lock.
    QHash<QString, ManagedObject *> entityCache;
    std::optional<QSet<QString>> existingUidsCache;
    // The context whose records entityCache holds: asked with another one (or after that one is gone)
    // both caches start afresh, so that no record of a destroyed context is ever handed out.
    QPointer<ManagedObjectContext> entityCacheContext;

    void useEntityCacheContext(ManagedObjectContext &moc);

    // The read pass.
    std::mutex syncActiveLock; // guards syncActive
    bool syncActive = false;
    std::atomic<qint64> syncRound = 0;
    std::function<LibraryState()> libraryState;
    std::function<QDateTime()> clock;
    std::shared_ptr<ZqCloudProvider> cloudProvider;
    // Files of other clients found missing or unreadable, with when that was first seen; warned once
    // each. Read pass only.
    QHash<QPair<QString, qint64>, QDateTime> missingSince;
    QSet<QPair<QString, qint64>> warnedFiles;
    // What the read pass tells the user beyond the applied changes (ZqSyncManagerReadNotices.cpp). Read
    // pass only.
    // A missing or damaged file that later files of its client wait for, until `until`: said once.
    void noteHeldBack(const QString &clientId, qint64 index, const QDateTime &until);
    // A file warned about as missing or damaged has arrived whole: its warnings are settled.
    void noteArrived(const QString &clientId, qint64 index);
    // A file of a newer format than this version reads: true when it is held back (said once per file).
    bool holdsBackNewerFormat(const QString &clientId,
                              qint64 index,
                              const SyncTransactionDescription &transaction,
                              SyncReadPass &pass);
    // Change lines of the applied file that could not be read: said once per file.
    void noteDroppedLines(const QString &clientId,
                          qint64 index,
                          const SyncTransactionDescription &transaction,
                          SyncReadPass &pass);
    // The pass's alerts for left-out lines and newer formats (the newer format once per client).
    void presentReadNotices(const SyncReadPass &pass);
    QSet<QPair<QString, qint64>> heldBackWarned;
    QSet<QPair<QString, qint64>> newerFormatWarned;
    QSet<QPair<QString, qint64>> droppedLinesWarned;
    QSet<QString> newerFormatAnnounced;

    // What a file looked like on the disk: a passed-over file that did not decode is read again only
    // once this changes.
    struct FileSignature {
        qint64 size = 0;
        QDateTime modified;
        QDateTime metadataChanged;

        friend bool operator==(const FileSignature &, const FileSignature &) = default;
    };

    QHash<QPair<QString, qint64>, FileSignature> passedOverTried; // read pass only
    qint64 lastPendingWarning = 0;
    QSet<QString> unknownKeysWarned; // "Kind.key" of keys no attribute has
    // While a pass reads, the uids of the records that local saves changed (capture notes them); absent
    // while no pass watches.
    std::mutex localEditsLock; // guards localEdits
    std::optional<QSet<QString>> localEdits;

    void noteLocalEdit(const QString &uid)
    {
        std::lock_guard guard(localEditsLock);
        if (localEdits)
            localEdits->insert(uid);
    }

    // The pass applies its changes once more to records edited locally meanwhile: no conflict lines.
    bool reapplying = false;
    // While a rebuild's pass applies its changes: the records whose history they changed, with their uids
    // (a record may come more than once). Their histories are written from the cache once the pass has
    // applied every change, on all cores, rather than as bytes after each change. Read pass only.
    bool historiesWait = false;
    std::vector<std::pair<ManagedObject *, QString>> historiesToWrite;
    // Writes them into their records, on `moc`'s queue, and forgets them.
    void writeWaitingHistories(ManagedObjectContext &moc);
    // Document changes naming a tax value not met yet, made by the apply step for its caller to keep
    // pending under the tax value's uid. Read pass only.
    std::vector<std::pair<QString, PendingChangeData>> deferredTaxValueChanges;

    // Closing as soon as removeObservers() began, whatever the library says.
    LibraryState currentLibraryState() const
    {
        if (closed)
            return LibraryState::closing;
        return libraryState ? libraryState() : LibraryState::ready;
    }

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }

    // The triggers, main thread. One pass is queued or running at a time; a request meanwhile is kept
    // and served after it. closed: removeObservers() ran, no pass starts again, and a running one gives
    // up (read by the pass too).
    bool passQueued = false;
    // Waiting for the pass to end (whenSyncPassesEnded()); posted to the event loop when it has.
    std::vector<std::function<void()>> passesEnded;
    std::atomic<bool> closed = false;
    // The passes run here, one at a time, off the main thread. The manager outlives every pass it
    // queued (the library keeps it until its passes have ended; its destructor waits otherwise).
    std::unique_ptr<ZqOperationQueue> syncQueue;
    // The manager whose completion a finished pass reports to; cleared by its destructor. Main thread.
    ZqSyncManager *owner = nullptr;
    std::function<void()> passReadFinishedHook;
    bool triggerRequested = false;
    std::optional<QString> triggerRequestedMsg;
    qint64 opCount = 0;
    ZqDebouncer lazySyncDebouncer{0.5};
    std::unique_ptr<ZqDebouncer> intervalSyncDebouncer = std::make_unique<ZqDebouncer>(8.0);
    std::shared_ptr<ZqSyncPresenterDelegate> fileChangeTrigger;
    QPointer<ZqSyncPresenter> presenter;

    QPointer<ManagedObjectContext> attachedContext;
    QMetaObject::Connection changeConnection;
};
