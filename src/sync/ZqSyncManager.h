// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "library/LibraryState.h"
#include "library/ZqLibrarySyncEngine.h"
#include "platform/store/StoreValue.h"
#include "sync/ChangeCollectionContext.h"
#include "sync/SyncConfig.h"
#include "sync/SyncReadPass.h"
#include "sync/SyncStatus.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DuplicateCache;
class ManagedObject;
class ManagedObjectContext;
class ZqCloudProvider;
class ZqStorage;
class ZqSyncHistoryCache;
class ZqSyncManagerPrivate;
class ZqSyncPresenterDelegate;
class SyncOperation;
struct ObjectsDidChangeEvent;
struct SyncTransactionDescription;

// The sync engine of one open library: its sync configuration, the per-machine status, this machine's
// writer lock, the record histories, and the serial write queue on which every local save of the main
// context becomes this client's next transaction file, and the serial sync queue on which the triggers'
// passes (SyncOperation) read. One per library document, made on the main thread while the library is
// read; the document attaches it to its main context, and flushes it (or destroys it, which flushes) when
// it closes, once no pass runs any more. Thread: main, except where a member says otherwise.
class ZqSyncManager : public ZqLibrarySyncEngine
{
public:
    // libraryUrl: the library folder (the document's file URL); storage: the storage over that folder;
    // duplicates: the library's duplicate cache, kept current by change capture (may be null; must outlive
    // the manager). Loads or rebuilds the per-machine status (forceRebuild: always rebuild). Throws
    // ZqThrowException "Library URL is nil" without a URL, "Library does not contain an info file" when
    // the info file cannot be read, "Library is open in another process" when another process of this user
    // writes this library's transactions, and what the per-machine folder's naming throws.
    ZqSyncManager(const std::optional<QUrl> &libraryUrl,
                  std::shared_ptr<ZqStorage> storage,
                  bool forceRebuild,
                  DuplicateCache *duplicates = nullptr);
    // Detaches and flushes (the status only when removeObservers() has not written it): nothing captured
    // is dropped. A pass still running is told to give up and waited for (the main thread serving its
    // steps meanwhile); the library never lets its manager go before its pass has ended, so this wait is
    // for other owners only.
    ~ZqSyncManager() override;
    ZqSyncManager(const ZqSyncManager &) = delete;
    ZqSyncManager &operator=(const ZqSyncManager &) = delete;

    const SyncConfig &config() const;
    // The status was newly built: the first pass after it has not finished yet.
    bool freshBuild() const;
    void setFreshBuild(bool freshBuild);

    // A copy of the per-machine status, and a change of it under its lock (any thread; `change` must not
    // call back into the manager).
    SyncStatus status() const;
    // A look at the status under its lock, for a reader that needs only part of it (`read` must not call
    // back into the manager).
    void readStatus(const std::function<void(const SyncStatus &)> &read) const;
    void modifyStatus(const std::function<void(SyncStatus &)> &change);
    // `read` with this machine's own write positions (file index, chain hash, asset index) of `current`:
    // what a status holds when only the reading since `read` is undone.
    static SyncStatus withWritePositionsOf(SyncStatus read, const SyncStatus &current);
    // The status when the running pass began (none between passes); while it is set, the status file
    // is written with its read positions. Any thread.
    void setPassStartStatus(std::optional<SyncStatus> start);

    // The status's entries for another client: index 0 and no hash for a client never read.
    qint64 remoteIndex(const QString &clientId) const;
    void setRemoteClientState(qint64 index, const QString &clientId);
    std::optional<QString> remoteHash(const QString &clientId) const;

    ZqSyncHistoryCache &historyCache() const;

    // The read pass's view of the store, used on the sync queue only. uidExistsInDatabase(): whether a
    // record of any kind (deleted ones included) had the uid when the pass first asked; the uids are read
    // once, in one fetch. cachedEntity(): the record through the entity cache, fetched on a miss unless
    // the status is being rebuilt; records the pass creates are added with cacheEntity().
    bool uidExistsInDatabase(const QString &uid, ManagedObjectContext &moc);
    ManagedObject *cachedEntity(const QString &uid, ManagedObjectContext &moc);
    void cacheEntity(const QString &uid, ManagedObject *object);
    // Forgets the entity cache and the uid set.
    void clearEntityCache();

    // Starts and stops change capture on the library's main-queue context, which must outlive the
    // attachment. Attaching again moves capture to the new context.
    void attach(ManagedObjectContext &mainContext);
    void detach();

    // Change capture of one objects-did-change notification of the main context: builds the change records of
    // its local change sets, queues them as one transaction write, and posts the refresh notifications of
    // all its change sets (remote ones included). Answers what it collected.
    ChangeCollectionContext collectLocalChanges(const ObjectsDidChangeEvent &event);

    // The change record of one changed object, or none when no changed key produced a value. Updates the
    // record's version and history (in the object and the history cache). changes: the changed keys with
    // their values before the change.
    std::optional<ZqJsonValue::Object> buildChangeRecord(ManagedObject *object,
                                                         const QString &entityName,
                                                         const QString &uid,
                                                         const QHash<QString, StoreValue> &changes,
                                                         const QDateTime &nowDate);

    // Queues the records as this client's next transaction file (written on the write queue).
    void writeTransaction(const ZqJsonValue::Array &changes, qint64 timestamp);

    // When another computer writes into this machine's client folder (its per-machine folder was copied
    // there), takes a new client id for this machine and reads the old client's later files as another
    // client's; true when it did. Main thread, between passes.
    bool takeOwnClientIfShared();

    // Waits until every queued write has run (the main thread's event loop runs meanwhile). Never call it
    // from the write queue.
    void waitUntilWritten();
    // waitUntilWritten(), then writes the status file; false (logged) when the status could not be written.
    bool flush();

    // One remote read pass: reads the transaction files of every other client that this machine has not
    // read yet into `moc` (a private context of the sync operation, which saves it afterwards), then
    // retries the changes that wait for their record. The status changes stay in memory. A second call
    // while one runs returns at once. Any thread but the main one when `moc` is private.
    void applyRemoteChanges(ManagedObjectContext &moc);
    // The same with the caller's pass values, which outlive the read (for reapplyToLocalEdits()).
    void applyRemoteChanges(ManagedObjectContext &moc, SyncReadPass &pass);

    // From watchLocalEdits() until takeLocalEdits(), change capture notes the records that local saves of
    // the main context change; takeLocalEdits() answers their uids and stops. Any thread.
    void watchLocalEdits();
    QSet<QString> takeLocalEdits();

    // Between a pass's read and its save, on the main thread with `moc` the pass's context: the records
    // of `edited` that the pass changed are read again from the main context (a local edit made while the
    // pass read them included), and the remote changes the pass applied to them are applied once more
    // over those values, through the same field-conflict rule. A key edited locally after the remote
    // change was applied is newer and keeps the local value (capture wrote it as this machine's
    // transaction); the other keys take the remote values as before.
    void reapplyToLocalEdits(ManagedObjectContext &moc, SyncReadPass &pass, const QSet<QString> &edited);
    // The passes started so far.
    qint64 syncRound() const;

    // The steps of a pass, on `moc`'s queue. processRemoteClient(): reads one client's files from where
    // the last pass stopped, applies what it can and keeps the rest in the pass's pending changes, and
    // records how far it got. processPendingChanges(): applies the status's pending changes whose record
    // exists now and stores back the rest.
    void processRemoteClient(const QString &clientId, ManagedObjectContext &moc, SyncReadPass &pass);
    void processPendingChanges(ManagedObjectContext &moc, SyncReadPass &pass);

    // Applies one change of another client to its record (found, or made when the change names its
    // kind), key by key through the field-conflict rule. True when some key took the remote value.
    bool applySingleChange(const ZqJsonValue::Object &change,
                           const QString &uid,
                           qint64 vtRemote,
                           qint64 transactionTimestamp,
                           const QString &remoteClientId,
                           ManagedObjectContext &moc,
                           SyncTaxValueCache &taxValueCache,
                           QSet<QString> &affectedKeys);

    // Asks the cloud provider for a file of another client; true when it took the request. Without a
    // provider (a folder kept by a sync tool has every file) false.
    bool requestFileDownload(bool isTransaction, const QString &clientId, qint64 index);

    // What the pass asks of the library: its state (ready unless set), the time (for how long a missing
    // file has been missing) and the cloud provider (none unless set). Set before the first pass.
    void setLibraryStateSource(std::function<LibraryState()> state);
    void setClock(std::function<QDateTime()> clock);
    void setCloudProvider(std::shared_ptr<ZqCloudProvider> provider);

    // Records of earlier saves that could not be written yet; they go into the next file.
    qsizetype pendingRecordCount() const;
    // For tests: the journal of saved, unwritten records was last written with a wait for the disk (or
    // there is none).
    bool journalReachedTheDisk() const;

    // ZqLibrarySyncEngine, on the main thread. The database lies in the library's per-machine folder.
    // Adding observers attaches change capture and makes the manager the delegate of the library's file
    // presenter, which it starts. Removing them stops every trigger and the presenter, detaches capture
    // and flushes without waiting for a pass: one still queued gives up, one that runs drops its changes
    // at its next look at the closing, and the status file keeps the reading of its start. The
    // immediate trigger queues a pass at once, or records the request when one is queued or running; the
    // first pass of the library posts zq_didFinishStartupSync.
    QUrl localDatabaseURL() override;
    void addObservers(ManagedObjectContext &moc) override;
    void removeObservers() override;
    void triggerSyncImmediate(const QString &reason) override;

    // Every trigger ends here (main thread): queues a pass when none is queued or running, else records
    // the request, served 0.5 s after the running pass. A pass that completes with nothing pending
    // schedules the next one after the sync interval.
    void triggerSyncExecute(const QString &reason);
    // What the file presenter reports to (held weakly by it). A new file under another client's
    // transaction folder starts a pass 0.5 s after the last of a burst; this client's own folder and the
    // rest of the library folder start nothing; a report it cannot place (the watcher's overflow report,
    // which names the transactions folder itself, or a path outside the library) starts a pass too, as
    // every pass reads every client.
    std::shared_ptr<ZqSyncPresenterDelegate> fileChangeTrigger() const;
    void triggerSyncForFileChange(const QString &callbackName, const std::optional<QUrl> &url);
    // Seconds from a completed pass to the next one when nothing asked for a pass meanwhile (8 unless
    // set); 0 or less stops the interval trigger. Before addObservers().
    void setSyncInterval(double seconds);
    // A pass is queued or running.
    bool isSyncPassQueued() const override;
    void whenSyncPassesEnded(std::function<void()> done) override;
    std::optional<DocumentHistoryStatus> historyStatus(const QString &uid) const override;
    // For tests: runs in every pass of the triggers between its read and its save, on the pass's thread.
    void setPassReadFinishedHook(std::function<void()> hook);

    // ZqLibrarySyncState: callable from any thread.
    QString localClientId() const override;
    QString workspaceId() const override;
    qint64 takeNextAssetIndex() override;
    void persistAssetIndex() override;

private:
    // The changes of one file of another client, documents last: each applied now when its record is
    // there or its kind makes it, else kept in the pass's pending changes; the writer's device id noted.
    void applyTransaction(const QString &clientId,
                          qint64 index,
                          const SyncTransactionDescription &transaction,
                          ManagedObjectContext &moc,
                          SyncReadPass &pass);
    // Applies the client's passed-over files that have come or been mended since; the others stay
    // passed over. Each key still goes through the field-conflict rule, so that an older change never
    // overwrites what a later file set.
    void readPassedOverFiles(const QString &clientId, ManagedObjectContext &moc, SyncReadPass &pass);
    // Whether the record of a change without a kind is there: in the entity cache, or fetched (and
    // cached) outside a rebuild, or by the pass's uid set.
    bool recordExists(const QString &uid, ManagedObjectContext &moc);
    // Moves the document changes that wait for a tax value, made by the apply step, into `pending`.
    void keepDeferredTaxValueChanges(SyncPendingChanges &pending, std::optional<qint64> index);
    // The end of a pass on the main thread: re-arms the lazy or the interval trigger.
    void completeSyncOperation(const SyncOperation &operation);
    // Asks for a pass 0.5 s after the last of a burst of such calls.
    void requestLazySync(const QString &reason);

    std::shared_ptr<ZqSyncManagerPrivate> d;
};
