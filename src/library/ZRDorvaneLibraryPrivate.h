// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationObserver.h"
#include "library/DuplicateCache.h"
#include "library/LibraryAssets.h"
#include "library/LibrarySearchText.h"
#include "library/LibraryState.h"
#include "library/MainContextSaves.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "library/ZRLibraryServices.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class AppWorkspace;
class ManagedObjectContext;
class UserLogHandler;
class UserLogStore;
class ZRDorvaneLibrary;
class ZqCoreDataManager;
class StoreRecord;
class ZRLibraryEditingHost;
class ZRLibraryStartupHost;
class ZqICloudDownload;
class ZqLibraryImport;
class ZqLibrarySources;
class ZqLibrarySyncEngine;
class ZqLibrarySyncState;
class ZqSafeArrayController;
class ZqStorage;
class ZqSyncPresenter;

// The document state of a library that callers need not see. Written on the main thread by the opening
// and the closing; the state has its own lock.
class ZRDorvaneLibraryPrivate
{
public:
    ZRDorvaneLibraryPrivate(ZRDorvaneLibrary *library, ZRLibraryServices services);
    ~ZRDorvaneLibraryPrivate();

    // The opening's database set-up: the stack over the sync engine's database, rebuilt once (the damaged
    // file moved aside) when the store cannot serve. Fills moc, core and sync. Throws DocumentReadError.
    void setUpDatabase();
    // Moves the database file and its -wal and -shm companions aside, named with the time; false after a
    // log line when one of them cannot be moved.
    static bool moveDatabaseAside(const QString &databasePath);

    void stopImportsAndWait();
    void waitForDatabaseOperations();
    // The closing's end of sync: removeObservers(), then the engine is let go. A pass that still runs gives
    // up at its next look at the closing; waitForPass: the main thread waits for that a bounded while,
    // serving its queued work (the pass's steps there among it); a destructor never waits. A pass that
    // outlasts the wait keeps the engine, the main context and its store until it has ended.
    void releaseSync(bool waitForPass = false);
    void attachUserLogHandler();
    void detachUserLogHandler();
    void libraryFolderGone();
    void registerStoreObservers();
    // Counts the live documents now when the main context holds no unsaved changes; else at its next
    // save (of saves in quick succession, the first after countAfterSaveInterval), or after
    // countWaitForSave when none comes. A count through unsaved changes reads every document record;
    // right after a save it is one query of the store, and a burst of imports saved together is counted
    // a few times a second instead of at every save.
    void checkDocumentCount();
    // The count a save of the main context owes: now, or at the end of countAfterSaveInterval after the
    // last count at a save.
    void countAfterSave();
    static constexpr int countWaitForSave = 500;       // milliseconds
    static constexpr int countAfterSaveInterval = 200; // milliseconds
    // Main thread.
    bool countPending = false;
    bool countPutOff = false;
    quint64 countRequest = 0; // the wait of the request with this number may count
    QElapsedTimer countedAtSave;
    void setLoadingMessage(const char *key);
    // The start-up sync, after the files still in the cloud have been fetched.
    void queueStartupSync();
    void triggerStartupSync();
    void startImportModule();
    void startObservedFolders();
    void repairBusyDocuments();
    // The settings record of the main-queue context; none, with a warning when ready, without context.
    template <typename Record> std::optional<Record> settingsRecord(const char *name) const;
    // Reads both settings records into their snapshots; main thread.
    void refreshSettingsSnapshots();
    // Gives the workspace the currency the shared settings name, when they name one.
    void refreshCurrency(const QString &currency);
    void presentAndClose(const QString &logLine);

    ZRDorvaneLibrary *q;
    ZRLibraryServices services;

    // Number of this library object within the process and its 20-character uid, for log lines.
    const qint64 instanceCount;
    const QString uid;
    const QString logTag; // "#lib <instanceCount>.<uid> ", the prefix of the library's log lines
    LibraryAssets assets;

    mutable std::mutex fieldsLock; // guards the four fields below
    std::optional<QUrl> fileUrl;
    std::shared_ptr<ZqStorage> storage;
    std::shared_ptr<ZqLibrarySyncState> syncState;
    ZRDorvaneLibrary::FileOpener fileOpener;

    mutable std::mutex stateLock; // guards state
    LibraryState state = LibraryState::initializing;

    std::shared_ptr<ZqLibrarySyncEngine> sync;
    std::shared_ptr<ManagedObjectContext> moc;
    std::shared_ptr<ZqCoreDataManager> core;
    std::shared_ptr<AppWorkspace> workspace;
    std::optional<SyncEncryptionInfo> pendingEncryption;
    std::shared_ptr<ZqLibraryImport> importModule;
    std::shared_ptr<ZqLibrarySources> sources;
    QPointer<ZRLibraryStartupHost> startupHost;
    QPointer<ZRLibraryEditingHost> editingHost;
    // Every window showing the library hands the value it is editing to its record.
    void endEditing();
    std::shared_ptr<ZqICloudDownload> download;
    bool changed = false; // the document's change count, on the main thread
    std::unique_ptr<ZqSyncPresenter> presenter;
    std::optional<QUrl> reopenLibraryAt;
    std::atomic<qint64> opCount{0};
    std::atomic<qint64> windowActiveCount{0};
    std::atomic<qint64> documentCount{0};

    DuplicateCache duplicatesCache;
    // The workers' saves of the main context, several in one.
    MainContextSaves mainContextSaves;
    std::unique_ptr<UserLogStore> userLog;
    std::shared_ptr<UserLogHandler> userLogHandler;
    ZqNotificationObserver n{QStringLiteral("library")};
    std::unique_ptr<ZRLibraryDocumentEvents> documentEvents = std::make_unique<ZRLibraryDocumentEvents>();
    std::shared_ptr<ZRState> viewState;

    std::unique_ptr<ZqSafeArrayController> sendersArrayController;
    std::unique_ptr<ZqSafeArrayController> categoriesArrayController;
    std::unique_ptr<ZqSafeArrayController> tagsArrayController;
    // The list of the entity in the slot, made when missing and the library has a context.
    ZqSafeArrayController *recordList(std::unique_ptr<ZqSafeArrayController> &slot,
                                      const QString &entityName);
    void invalidateRecordLists();

    LibrarySearchText searchText;
    std::optional<QVariantList> usedCurrenciesCache;
    bool folderGoneReported = false;

    // The shared settings record's export file-name template, read on the main thread once the library is
    // set up and after every save of its context that wrote a settings record, so that threads naming files
    // never wait for the main one.
    void refreshExportFileNameTemplate();
    mutable std::mutex exportTemplateLock; // guards exportTemplate
    std::optional<QString> exportTemplate;

    // Copies of the settings records' values for other threads; the lock guards only the two pointers and
    // is never held while a record is fetched, so no thread waits for the main one under it.
    mutable std::mutex settingsLock; // guards the two snapshots
    std::shared_ptr<const StoreRecord> sharedSnapshot;
    std::shared_ptr<const StoreRecord> localSnapshot;
    // The shared setting "month before day", refreshed with the snapshots, for the date fields of every
    // thread; shared with the installed transformer values, which may outlive the library.
    std::shared_ptr<std::atomic<bool>> monthFirst = std::make_shared<std::atomic<bool>>(false);
    // Makes the date fields show and read dates in this library's order.
    void installTransformerValues();
};
