// SPDX-License-Identifier: AGPL-3.0-or-later
// Opening a library: the read that decides at once whether the folder is a library of this format, and
// the start-up that sets up its sync manager, database and modules.
#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/DocumentReadError.h"
#include "library/SyncInfoFile.h"
#include "library/UserLogStore.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySyncEngine.h"
#include "library/ZqLoadingStatus.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorageFileCoordinator.h"
#include "library/ZqSyncPresenter.h"
#include "library/ZqUserCancelledError.h"
#include "model/AppWorkspace.h"
#include "model/CoreDataContext.h"
#include "model/CoreDataStack.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "model/ZqAssetLoadingTracker.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/CoreDataError.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace
{

// Takes a library from a folder to a running database in two stages. read() checks the folder and
// its info file and throws on a refusal; the rest is queued, going through unlockLibrary() first
// when the info file names an encryption. finishRead() then builds in a fixed order: sync engine,
// database, store observers, modules, start-up sync, and a failure on the way closes the library.
// From then on each save can trigger a document count, which is put off when saves follow each
// other closely.
constexpr const char *requiredWorkspaceType = "dorvane2";
// Inclusive: version 5 is opened, version 6 is refused as needing a newer program.
constexpr qint64 newestReadableApiVersion = 5;

// Whether the save wrote one of the settings records: the values read from them change only then, and
// reading them again at every save of a batch of imports would cost the main thread a lookup of this
// machine's identity each time.
bool savedSettings(const DidSaveEvent &event)
{
    const auto isSettings = [](const ObjectID &id) {
        const QString &entity = id.entity().name();
        return entity == QLatin1String(SettingsSchema::entityName)
               || entity == QLatin1String(LocalSchema::entityName);
    };
    // Deleted records count too, since the values read from a settings record are out of date once
    // it is gone.
    return std::ranges::any_of(event.inserted, isSettings) || std::ranges::any_of(event.updated, isSettings)
           || std::ranges::any_of(event.deleted, isSettings);
}

} // namespace

void ZRDorvaneLibraryPrivate::setLoadingMessage(const char *key)
{
    ZqLoadingStatus::shared().setMessage(zqLocalized(QString::fromLatin1(key)));
}

void ZRDorvaneLibrary::read(const QUrl &url, const QString &typeName)
{
    // The folder comes from fileURL(), which must be set before this call; url and typeName are
    // only logged.
    const std::optional<QUrl> folder = fileURL();
    if (!folder) {
        zqLogError(logTag() + QStringLiteral("read no fileURL"));
        throw DocumentReadError(DocumentReadError::Case::invalidFormat);
    }
    zqLogUser(QStringLiteral("Opening library at ") + ZqAssetLoadingTracker::displayPath(*folder));

    d->presenter = std::make_unique<ZqSyncPresenter>(*folder);
    connect(d->presenter.get(), &ZqSyncPresenter::libraryFolderGone, this, [this] {
        d->libraryFolderGone();
    });
    // shared_from_this() throws unless a shared_ptr already owns the library. The coordinator gets
    // a weak pointer, so it does not keep its owner alive.
    setStorage(
        std::make_shared<ZqStorageFileCoordinator>(std::weak_ptr<ZqStorageLibraryOwner>(shared_from_this())));
    zqRegisterCurrentLibrary(shared_from_this());
    zqLogInfo(logTag() + QStringLiteral("read ") + url.toString() + u' ' + typeName);

    // A database file directly in the folder marks the older layout. The migration is only offered
    // here; this opening ends as cancelled whatever the service does, and even without one.
    if (QFileInfo(QDir(folder->toLocalFile()).filePath(QStringLiteral("Database.sqlite"))).isFile()) {
        if (d->services.askToMigrateOldLibrary)
            d->services.askToMigrateOldLibrary(*folder);
        throw ZqUserCancelledError();
    }

    // Goes through the storage, so it has to come after setStorage() above.
    const SyncInfoFile info = storage()->loadInfoFile();
    // For the log only: "none" also stands for an encryption entry without an algorithm, which
    // still takes the unlocking path below.
    const QString algorithm =
        info.encryption && info.encryption->algorithm ? *info.encryption->algorithm : QStringLiteral("none");
    zqLogUser(QStringLiteral("info.json:\napiVersion = ") + QString::number(info.apiVersion)
              + QStringLiteral("\ncreateDate = ")
              + QDateTime::fromSecsSinceEpoch(info.createDate, Qt::UTC).toString(Qt::ISODate)
              + QStringLiteral("\nworkspaceId = ") + info.workspaceId + QStringLiteral("\nencryption = ")
              + algorithm);
    if (info.workspaceId.isEmpty())
        throw DocumentReadError(DocumentReadError::Case::invalidFormat);
    // The type is checked before the version, so a folder of another type with version 9 is
    // reported as an invalid format, not as needing a newer program.
    if (info.workspaceType != QLatin1String(requiredWorkspaceType))
        throw DocumentReadError(DocumentReadError::Case::invalidFormat);
    if (info.apiVersion > newestReadableApiVersion)
        throw DocumentReadError(DocumentReadError::Case::newerVersionRequired);

    if (!info.encryption) {
        scheduleContinueWithFinishRead();
        return;
    }
    // Stored before the unlocking is queued, so the value is in place whenever that call runs.
    d->pendingEncryption = info.encryption;
    QMetaObject::invokeMethod(this, &ZRDorvaneLibrary::unlockLibrary, Qt::QueuedConnection);
}

std::optional<SyncEncryptionInfo> ZRDorvaneLibrary::pendingEncryption() const
{
    return d->pendingEncryption;
}

void ZRDorvaneLibrary::setPendingEncryption(const std::optional<SyncEncryptionInfo> &encryption)
{
    d->pendingEncryption = encryption;
}

void ZRDorvaneLibrary::scheduleContinueWithFinishRead()
{
    // Queued, so read() has returned to its caller before the start-up begins. Later errors cannot
    // reach that caller and are handled in continueWithFinishRead().
    QMetaObject::invokeMethod(this, &ZRDorvaneLibrary::continueWithFinishRead, Qt::QueuedConnection);
}

void ZRDorvaneLibrary::continueWithFinishRead()
{
    // Called from the event loop, which exceptions must not pass through. close() copes with a
    // start-up that stopped half-way, as it tests the parts it releases for null.
    try {
        finishRead();
    } catch (const std::exception &error) {
        zqLogError(QStringLiteral("#lib finishRead failed: ") + zqDescribe(error));
        zqPresentError(error);
        close();
    }
}

void ZRDorvaneLibrary::finishRead()
{
    if (!fileURL()) {
        zqLogError(logTag() + QStringLiteral("read no fileURL"));
        throw DocumentReadError(DocumentReadError::Case::invalidFormat);
    }
    zqLogInfo(QStringLiteral("#startup Loading library contents (Overlay start)"));
    zqLogUser(QStringLiteral("Loading library contents"));
    d->setLoadingMessage("overlay.loading.sync");

    // The start-up pass may end on the sync engine's queue; the library continues on the main thread.
    d->n.addObserver(zq_didFinishStartupSync,
                     nullptr,
                     [library = QPointer<ZRDorvaneLibrary>(this)](const ZqNotification &notification) {
                         // A post that names its library, or the library's main context, is for that
                         // library only.
                         if (library
                             && (!notification.object || notification.object == library.data()
                                 || notification.object == library->moc().get()))
                             QMetaObject::invokeMethod(library.data(),
                                                       &ZRDorvaneLibrary::didFinishStartupSync,
                                                       Qt::QueuedConnection);
                     });

    if (!d->services.makeSyncEngine)
        throw DocumentReadError(DocumentReadError::Case::internalDatabase);
    // The observer above is registered before the engine exists, so the end of the start-up pass
    // cannot be missed. The second argument is true only when setUpDatabase() makes a new engine
    // after a damaged database.
    d->sync = d->services.makeSyncEngine(*this, false);
    d->setUpDatabase();

    zqLogInfo(QStringLiteral("#startup Setting up sync observers"));
    // Only possible after setUpDatabase(), which may have replaced the engine and throws rather
    // than leave the context null.
    d->sync->addObservers(*d->moc);
    zqLogInfo(logTag() + QStringLiteral("read doc load"));
    d->registerStoreObservers();

    d->setLoadingMessage("overlay.loading.modules");
    zqLogInfo(QStringLiteral("#startup Initializing modules"));
    // Import and sources are optional; without their services the pointers stay null and the
    // library opens all the same.
    if (d->services.makeImport) {
        d->importModule = d->services.makeImport(*this);
        zqLogInfo(QStringLiteral("#startup Import module initialized"));
    }
    if (d->services.makeSources)
        d->sources = d->services.makeSources(*this);
    if (d->services.didReadLibrary)
        d->services.didReadLibrary(*this);

    // Files still in the cloud are fetched first; the start-up sync follows once they are local.
    d->queueStartupSync();
    zqLogInfo(QStringLiteral("#startup Library read complete, waiting for initial sync"));
    // The loading message goes although the start-up sync is still to come; didFinishStartupSync()
    // continues once its end is announced.
    ZqLoadingStatus::shared().reset();
}

void ZRDorvaneLibraryPrivate::setUpDatabase()
{
    const QUrl databaseUrl = sync->localDatabaseURL();
    zqLogInfo(QStringLiteral("databaseURL=") + databaseUrl.toString());
    setLoadingMessage("overlay.loading.database");
    workspace = std::make_shared<AppWorkspace>();
    try {
        moc = zqSetupCoreDataStack(databaseUrl, services.bundle, workspace);
    } catch (const CoreDataError &) {
        zqLogInfo(QStringLiteral("Problem with existing database, fresh full sync."));
        // The engine and any context are let go before the file is renamed, so that they no longer
        // use a database about to be moved.
        moc.reset();
        sync.reset();
        // The damaged file is kept for a look later, but never opened again.
        if (!moveDatabaseAside(databaseUrl.toLocalFile()))
            throw DocumentReadError(DocumentReadError::Case::internalDatabaseNoRepair);
        try {
            // The second attempt works on a new file at the same path. If it fails as well there
            // is no third one, and the error says that repair was not possible.
            sync = services.makeSyncEngine(*q, true);
            moc = zqSetupCoreDataStack(databaseUrl, services.bundle, workspace);
        } catch (const std::exception &error) {
            zqLogError(q->logTag() + QStringLiteral("database rebuild failed: ") + zqDescribe(error));
            throw DocumentReadError(DocumentReadError::Case::internalDatabaseNoRepair);
        }
    } catch (const DocumentReadError &) {
        // Rethrown unchanged, or the handler for std::exception below would replace its case with
        // internalDatabase.
        throw;
    } catch (const std::exception &error) {
        zqLogError(q->logTag() + QStringLiteral("database set-up failed: ") + zqDescribe(error));
        throw DocumentReadError(DocumentReadError::Case::internalDatabase);
    }
    if (!moc)
        throw DocumentReadError(DocumentReadError::Case::internalDatabase);
    core = std::make_shared<ZqCoreDataManager>(moc);
    // Passed on only here, when the engine is certain to be the one that stays.
    q->setSync(sync);
}

bool ZRDorvaneLibraryPrivate::moveDatabaseAside(const QString &databasePath)
{
    // One stamp for all three files, so that their new names still belong together.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // SQLite keeps recent changes in the -wal file and its index in -shm. Left behind, they would
    // lie beside the new database under the names it uses itself.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString path = databasePath + suffix;
        if (!QFileInfo::exists(path))
            continue;
        // Built from the main path for each of the three, so the side suffix stays at the very
        // end: "Library.sqlite-wal" becomes "Library.damaged-", the stamp, then ".sqlite-wal".
        const QFileInfo info(databasePath);
        const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
        const QString aside = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-")
                                                  + stamp + extension + suffix);
        // QFile::rename() does not overwrite an existing file but fails. Files moved in an earlier
        // round then stay under their new names.
        if (!QFile::rename(path, aside)) {
            zqLogError(QStringLiteral("#lib cannot move the damaged database aside: ") + path);
            return false;
        }
        zqLogInfo(QStringLiteral("#lib damaged database kept as ") + aside);
    }
    return true;
}

void ZRDorvaneLibraryPrivate::checkDocumentCount()
{
    // With nothing unsaved the count is taken at once. Clearing the flag also makes a timer that
    // is still running do nothing.
    if (!moc || !moc->hasChanges()) {
        countPending = false;
        q->handleDocumentsCount();
        return;
    }
    // Further requests join the one that waits; its timer is not restarted, so steady requests
    // cannot push the count back for ever.
    if (countPending)
        return;
    countPending = true;
    // The number ties the timer to this request. When countAfterSave() raises countRequest, the
    // timer finds a different number and leaves the count to the save.
    const quint64 request = ++countRequest;
    QTimer::singleShot(countWaitForSave, q, [this, request] {
        // A save that put the count off owns it since.
        if (!countPending || request != countRequest)
            return;
        countPending = false;
        q->handleDocumentsCount();
    });
}

void ZRDorvaneLibraryPrivate::countAfterSave()
{
    // A save causes a count only if a request is waiting for one.
    if (!countPending)
        return;
    // Not valid means that no save has led to a count yet, so the first one is served without
    // delay.
    if (!countedAtSave.isValid() || countedAtSave.hasExpired(countAfterSaveInterval)) {
        countedAtSave.start();
        // If new changes are already unsaved, this finds the request still pending and leaves it
        // waiting.
        checkDocumentCount();
        return;
    }
    // Put off to the end of the interval, and from then on asked for afresh: the wait of the request
    // would count through the unsaved changes that the next imports have brought meanwhile.
    ++countRequest;
    // One timer serves all saves within the interval.
    if (countPutOff)
        return;
    countPutOff = true;
    // With an interval of 1000 ms, say, and 300 ms gone, 700 ms are left. The lower bound of 0
    // covers an interval that runs out between the test above and this line.
    const qint64 left = std::max<qint64>(0, countAfterSaveInterval - countedAtSave.elapsed());
    QTimer::singleShot(std::chrono::milliseconds(left), q, [this] {
        countPutOff = false;
        // A direct request may have counted in the meantime, when nothing was unsaved.
        if (!countPending)
            return;
        // Cleared first, or checkDocumentCount() would take the request as already waiting and
        // return when there are unsaved changes. Now it counts or starts a new wait.
        countPending = false;
        checkDocumentCount();
    });
}

void ZRDorvaneLibraryPrivate::registerStoreObservers()
{
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // Registered under q, so the removeObserver() calls in close() and the destructor end these
    // observers. That matters because the lambdas hold a bare pointer to this object.
    center.addObserver(q, zq_shouldSaveDocument, nullptr, [this](const ZqNotification &) {
        // The poster of the notification is not the one to handle a refused save, for instance
        // while the library closes, so it is only logged.
        try {
            q->saveDocument();
        } catch (const std::exception &error) {
            zqLogWarning(q->logTag() + QStringLiteral("save refused: ") + zqDescribe(error));
        }
    });
    center.addObserver(q, zq_shouldCheckDocumentCount, nullptr, [this](const ZqNotification &) {
        checkDocumentCount();
    });
    center.addObserver(q, zq_didChangeCurrencyUsed, nullptr, [this](const ZqNotification &) {
        q->invalidateUsedCurrenciesCache();
    });
    // A template changed here or by another machine names the next file that leaves the library.
    QObject::connect(moc.get(), &ManagedObjectContext::didSave, q, [this](const DidSaveEvent &event) {
        // Stands outside the test for ready below, so saves made during start-up also serve a
        // waiting count.
        countAfterSave();
        // Before the start-up pass ends the shared record may not have arrived yet: reading it then would
        // make a second one. The end of the pass reads both records.
        if (q->libraryState() == LibraryState::ready && savedSettings(event)) {
            refreshExportFileNameTemplate();
            refreshSettingsSnapshots();
        }
    });
    documentEvents->followContext(moc.get());
    QObject::connect(moc.get(), &ManagedObjectContext::objectsDidChange, q, [this] {
        // A change report alone does not mark the library as edited; there must be something
        // unsaved. The pointer is tested because a sync pass may keep the context alive after
        // close() has let go of it here.
        if (moc && moc->hasChanges())
            q->updateChangeCount(ZRDorvaneLibrary::ChangeKind::done);
    });
}
