// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LibraryState.h"
#include "library/SyncInfoFile.h"
#include "library/ZRLibraryCommands.h"
#include "library/ZRLibraryLifecycle.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryServices.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqStorageLibrary.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "model/ZqAssetCache.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DocumentSchema;
class DuplicateCache;
class ManagedObjectContext;
class UserLogStore;
class StoreRecord;
class ZRDorvaneLibraryPrivate;
class ZRLibraryDocumentEvents;
class ZRLibraryEditingHost;
class ZRLibraryStartupHost;
class ZRState;
class ZRUndoManager;
class ZqCoreDataManager;
class ZqLibraryImport;
class ZqLibrarySyncEngine;
class ZqLibrarySyncState;
class ZqSafeArrayController;
class ZqStorage;
class ZqSyncPresenter;

// The document object of one open library: it owns the library's state, its storage and the presenter of
// its folder, the sync manager, the database stack with the main-queue context, the import module, the
// caches and the in-app user log. Made by the document controller on the main thread and always held in
// a shared pointer (the storage and the registry hold it weakly); opened with read() and closed with
// close(). The state is readable from any thread, and so are the asset operations (the import queue uses
// them); everything else is main-thread only. Only the application and the library layer see this class:
// the other layers reach it through its four roles (records, workers, commands, lifecycle), each of which
// states its thread contract.
class ZRDorvaneLibrary : public ZRLibraryRecords,
                         public ZRLibraryWorkers,
                         public ZRLibraryCommands,
                         public ZRLibraryLifecycle,
                         public ZqStorageLibraryOwner,
                         public std::enable_shared_from_this<ZRDorvaneLibrary>
{
    Q_OBJECT
    Q_PROPERTY(QString searchString READ searchString WRITE setSearchString NOTIFY searchStringChanged)
    Q_PROPERTY(qint64 count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(QString nextReferenceNumber READ nextReferenceNumber NOTIFY nextReferenceNumberChanged)

public:
    // Hands a local file to the desktop's default application; false when it could not be handed over.
    // The library layer has no desktop access of its own (Qt Gui), so the interface layer installs one.
    using FileOpener = std::function<bool(const QUrl &fileUrl)>;

    explicit ZRDorvaneLibrary(ZRLibraryServices services = {});
    ~ZRDorvaneLibrary() override;
    ZRDorvaneLibrary(const ZRDorvaneLibrary &) = delete;
    ZRDorvaneLibrary &operator=(const ZRDorvaneLibrary &) = delete;

    // --- State and fields

    // Read under the state lock; any thread.
    LibraryState libraryState() const override;

    // Logs the change and posts ZRLibraryStateDidChange (and libraryStateChanged) on the main thread,
    // later, also when the state does not change. Any thread.
    void setLibraryState(LibraryState state);

    // The main-queue context; null before the database is set up and after the closing.
    std::shared_ptr<ManagedObjectContext> moc() const override;
    // The context only while the library is ready; null while it starts or closes.
    ManagedObjectContext *safeMOC() const override;
    ZqCoreDataManager *core() const override;
    std::shared_ptr<ZqLibrarySyncEngine> syncEngine() const override;
    ZqLibraryImport *importModule() const override;
    ZqSyncPresenter *presenter() const override;
    DuplicateCache &duplicatesCache() override;
    UserLogStore *userLog() const override;
    // Set by a full re-sync before it closes the library; the closing then opens the folder anew.
    std::optional<QUrl> reopenLibraryAt() const;
    void setReopenLibraryAt(const std::optional<QUrl> &url);
    // The running number of sync operations: answers the current one and raises it.
    qint64 takeOperationNumber();
    // How often a window of the application became key; the sync engine's window trigger counts it.
    qint64 windowActiveCount() const;
    void setWindowActiveCount(qint64 count);
    // The undo manager of every library window: the main-queue context's; null without context.
    ZRUndoManager *windowWillReturnUndoManager() const override;
    // The document events the library's views follow; as long-lived as the library. Main thread.
    ZRLibraryDocumentEvents *documentEvents() const override;
    // What the library's windows show (the list's node and filter); the window layer makes it on first
    // use, the library keeps it until it is released. Main thread.
    std::shared_ptr<ZRState> viewState() const override;
    void setViewState(std::shared_ptr<ZRState> state) override;

    // --- Opening

    // Reads the library at fileURL() (set by the document controller before; url is only logged): checks
    // that it is a library of this format, registers it as the current library and queues the start-up.
    // Throws DocumentReadError, the info file's errors, or ZqThrowException for an old library
    // ("Database.sqlite"), which the caller offers to migrate instead of showing an error.
    void read(const QUrl &url, const QString &typeName) override;
    // The encryption block of an encrypted library between its read and its unlocking.
    std::optional<SyncEncryptionInfo> pendingEncryption() const;
    void setPendingEncryption(const std::optional<SyncEncryptionInfo> &encryption);
    // Queues continueWithFinishRead() on the main thread (an encrypted library once it is unlocked).
    void scheduleContinueWithFinishRead();
    // Runs finishRead(); on failure logs, presents the error and closes the library.
    void continueWithFinishRead();
    // The start-up: sync manager, database (moved aside and rebuilt when damaged), change capture, modules,
    // and the first sync pass, whose end makes the library ready. Throws.
    void finishRead();
    // The end of the start-up sync: documents an interrupted import left busy are repaired, the count is
    // refreshed, the library becomes ready, its import queue runs and its observed folders start.
    void didFinishStartupSync();
    // Shows the password form of an encrypted library in its window; without a window or pending
    // encryption block (or with a block no unlock may use) the error is presented and the library closes.
    void unlockLibrary();
    // Shows the download view in the library's window and fetches the folder's files that are still in
    // the cloud; the start-up sync is queued once they are local (or the time-out passed). Cancel closes.
    void showICloudDownloadDialog();
    // The window showing this library; held weakly. Set before the start-up runs.
    void setStartupHost(ZRLibraryStartupHost *host) override;
    ZRLibraryStartupHost *startupHost() const;
    // The window editing the library's records once it is shown; held weakly. The start-up host goes
    // with the loading overlay, so the window registers a host of its own.
    void setEditingHost(ZRLibraryEditingHost *host) override;

    // The twelve library commands that only a ready library serves.
    static const QStringList &startupGuardedActions();
    // Whether the command (its action name, e.g. "doImport:") is enabled: false for the guarded ones
    // until the library is ready, otherwise baseAnswer. Any thread.
    bool validateUserInterfaceItem(const QString &action, bool baseAnswer = true) const override;

    // --- Closing

    // False (after an alert) while imports are queued or running.
    bool windowShouldClose() override;
    // Saves, so that nothing is left unsaved when the platform asks.
    void canClose() override;
    // Closes the library: stops imports (bounded wait), saves a last time while change capture is still
    // attached, lets sync flush, detaches the context and modules, waits for the database operations
    // (bounded; the store stays alive until the last one has ended), empties the registry. Never fails.
    void close() override;
    // Saves the main-queue context after the window has handed over a value still being edited, and
    // clears the change count. Throws ZqCoreDataError(managerClosed) once the library is closing or
    // closed, and ZqThrowException when the save fails; the change count stays then.
    void saveDocument() override;
    // The Save action: saveDocument(), and a failure is presented to the user. sender is not used.
    void saveDocument(QObject *sender) override;
    // Edits of the main-queue context not saved yet.
    bool isDocumentEdited() const override;
    enum class ChangeKind { done, cleared };
    void updateChangeCount(ChangeKind kind);

    // --- Settings (records on the main thread, snapshots anywhere)

    // The shared and the per-machine settings record of the main-queue context, fetched (or made) once
    // and cached; none without context. Main thread only.
    std::optional<SettingsSchema> settingsShare() override;
    std::optional<LocalSchema> settingsLocal() override;
    // Copies of the two records' values as last read on the main thread (at start-up and after every save
    // of the context); null before that. Threads other than the main one read these and never wait for it.
    std::shared_ptr<const StoreRecord> settingsShareSnapshot() const override;
    std::shared_ptr<const StoreRecord> settingsLocalSnapshot() const override;

    // The reference the next confirmed document gets: the shared settings' reference template filled with
    // the counter (1 without settings) and today; empty without a template. Reading changes nothing.
    QString nextReferenceNumber() override;
    // Raises the counter by one and saves; a reference found on more than one document (two machines
    // handed out the same number before they synced) is logged. Main thread.
    void updateNextReferenceNumber() override;

    // --- Library-wide queries (main thread unless said otherwise)

    // The default currency of the library's workspace; "USD" without context or workspace.
    QString currency() const override;
    // The currencies of live, confirmed documents other than the default, sorted; cached per library
    // until invalidateUsedCurrenciesCache(). Entries are {"name": code}.
    QVariantList usedCurrencies();
    // The default currency, the used ones, a "---" separator, then the built-in list.
    QVariantList supportedCurrencies() override;
    void invalidateUsedCurrenciesCache();
    // Lines describing the library for support requests and the start-up log. Walks the whole library
    // folder: call it off the main thread (libraryInfoAsync does). Any thread.
    QString libraryInfo() const;
    // libraryInfo() on the thread pool; done runs on the context's thread unless the context is gone.
    void libraryInfoAsync(QObject *context, std::function<void(const QString &info)> done) const;

    // --- Actions (main thread)

    const QString &searchString() const override;
    // A new text is stored at once and posts zq_didChangeSearchString once per burst (0.1 s after the
    // last change); the same text changes nothing.
    void setSearchString(const QString &text) override;
    void doAddSearchTerm(const QString &term) override;
    qint64 count() const override;
    void setCount(qint64 count);
    void handleDocumentsCount();
    // Asks, then marks every document in the trash deleted and saves.
    void doTrashDeletePermanentlyAll() override;
    // The library's contacts, categories and tags for the interface, sorted by title; made on first use
    // while the library has a context, invalidated by the closing. Null without either.
    ZqSafeArrayController *sendersArrayController() override;
    ZqSafeArrayController *categoriesArrayController() override;
    ZqSafeArrayController *tagsArrayController() override;
    // A new empty document, selected through zq_shouldSelectDocumentByUID; nothing unless ready.
    void doNewEntry() override;
    void doImport(const QList<QUrl> &urls) override;
    void handleData(const QByteArray &data) override;
    void doSearchHelp() override;
    void doOpenImportHelpPage() override;
    // "<ZRDorvaneLibrary docs=N contacts=N categories=N tags=N>" with a context.
    QString description() const;

    // --- Sync commands (main thread)

    // A window of the application became active: from the second time on, and unless the user default
    // "SyncIgnoreWindowActive" is set, asks the sync engine for a pass. The window calls it.
    void triggerSyncWindowActive() override;
    // The menu command: asks for a pass now; nothing unless ready.
    void doSync() override;
    // The menu command for a full re-sync: closes the library and has it opened anew without its
    // per-machine database and status, which are rebuilt from every transaction; nothing unless ready.
    void doSyncFull() override;
    // Queues the integrity check of the library folder (the verifier of the services) on the import
    // module's queue, or on a worker thread without one; returns at once. A check that starts after the
    // library closed or went away does nothing. Nothing without a verifier.
    void verifyLibraryIntegrity();

    // --- Identity and asset files

    // Number of this library object within the process (0 for the first) and its 20-character uid; both
    // name the object in log lines.
    qint64 libInstanceCount() const;
    const QString &uid() const override;

    // The name its windows show: the folder's name without its extension, "Dorvane Kestrum" without one.
    QString displayName() const override;

    // The library folder; none before the library was read.
    std::optional<QUrl> fileURL() const override;
    void setFileURL(const std::optional<QUrl> &url);

    // The storage of the library folder. Main thread: the records role's; the library's own any-thread
    // reads (assets, files, the integrity check) take currentStorage().
    std::shared_ptr<ZqStorage> storage() const override;
    void setStorage(std::shared_ptr<ZqStorage> storage);

    // Present while the library has a sync manager.
    std::shared_ptr<ZqLibrarySyncState> sync() const override;
    void setSync(std::shared_ptr<ZqLibrarySyncState> sync);

    void setFileOpener(FileOpener opener);

    // --- The roles' own members

    std::shared_ptr<ZRLibraryWorkers> workers() override;
    ZRLibraryCommands &commands() override;
    std::shared_ptr<ManagedObjectContext> makeWorkerContext() override;
    bool saveWorkerContext(ManagedObjectContext &worker, QString *failure) override;
    bool saveWorkerContextSoon(ManagedObjectContext &worker, QString *failure) override;

    ZqAssetCache &assetCache() override;

    bool hasStorage() const override;
    QString storageFileExtension() const override;
    std::optional<QString> storageFilePath(const QStringList &components) const override;
    std::optional<QByteArray> zqReadDecrypted(const QStringList &components,
                                              bool relaxed,
                                              bool mapped) override;

    // The relative path of asset `index` of the client: "assets", the client, the distributed components,
    // the last with the file extension. None for a client id that is not a uid or a negative index.
    std::optional<QStringList> assetFilePath(const QString &clientId, qint64 index) const override;

    // Stores the bytes as this machine's next asset, sealed when the library has a key, and answers the
    // asset's reference text; the current reference comes back unchanged (nothing written, no number
    // used) when its checksum is that of the bytes. An asset file is never replaced: a number whose file
    // exists already is passed over. Throws ZqThrowException without sync or storage, and the storage's
    // errors when the write fails.
    QString zqAssetStoreInLibrary(const QByteArray &data,
                                  const QString &name,
                                  const QString &type,
                                  const std::optional<QString> &currentAssetUrl) override;

    // The plain bytes of an asset: from the cache, or read, opened and checked against the reference's
    // checksum. None, after a warning, for an invalid reference, a failed read or a checksum mismatch.
    std::optional<QByteArray> zqAssetDataForUrl(const QString &assetUrl) override;

    // A private temporary plain copy of the asset, made on first use and reused afterwards; none on any
    // failure.
    std::optional<QUrl> zqAssetLocalFileUrl(const std::optional<QString> &assetUrl) override;

    // The library's temporary folder below the application's: none without sync or folder. Creates nothing.
    std::optional<QUrl> computeTmpFolderUrl() const;
    // The same folder, created private (0700) with the application's temporary folder when missing, and
    // remembered; none after a warning on failure.
    std::optional<QUrl> getTmpFolder() override;
    // The temporary folder of one asset (client id + "-" + index); none without a library temporary
    // folder or for a name that could lead elsewhere. Creates nothing.
    std::optional<QUrl> tmpAssetFolderUrl(const QString &clientId, qint64 index) const;
    // The same folder as a local path, created private when missing; none after a warning on failure.
    std::optional<QString> createTmpAssetFolder(const QString &clientId, std::int64_t index) override;

    // Where the temporary copy of the document's PDF (of its original file) lies, named for the document;
    // creates nothing.
    std::optional<QUrl> zqAssetTmpUrl(const DocumentSchema &document) const override;
    std::optional<QUrl> zqAssetOriginalTmpUrl(const DocumentSchema &document) const override;
    // Opens a temporary copy of the document's PDF with the default application; nothing without a copy
    // or an opener. On the document's context's thread.
    void zqAssetOpenInWorkspace(const DocumentSchema &document) override;

    // The shared settings record's `sTemplateExport` as last read on the main thread; none before the
    // library is set up. Any thread.
    std::optional<QString> exportFileNameTemplate() const override;

private:
    friend class LibraryAssets;
    friend class ZRDorvaneLibraryPrivate;

    QString logTag() const;
    // The storage as it is now, read under the fields lock; any thread.
    std::shared_ptr<ZqStorage> currentStorage() const;

    std::unique_ptr<ZRDorvaneLibraryPrivate> d;
};

// The total size of the visible regular files below the folder, hidden entries skipped; 0 when it
// cannot be listed.
qint64 zqFolderSize(const QUrl &folder);
