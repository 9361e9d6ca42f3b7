// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqMoveToTrash.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqUid.h"
#include "import/ImportError.h"
#include "import/ZRImportClaims.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportOperationPrivate.h"
#include "import/ZRImportSession.h"
#include "import/ZRImportTrash.h"
#include "library/DuplicateCache.h"
#include "library/ZRLibraryWorkers.h"
#include "model/AssetContent.h"
#include "model/CoreDataContext.h"
#include "model/DocumentStatusCode.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Decides whether an item is already in the library, creates its document record, stores its bytes
// as assets and sends the source file to the trash. isDuplicate() either finds a finished document
// or claims the content for this run, and createDocumentIfNeeded() gives the new record the
// claimed uid, so the test has to come first. Document fields are touched inside the worker
// context's performAndWait(), while the assets are stored between such blocks. The duplicate
// question and the trash mover belong to the whole process, sit behind one lock, and fall back to
// built-in ones when unset.
struct RecordServices {
    std::mutex lock;
    ZRImportOperation::DuplicateQuestion question;
    ZRImportOperation::TrashMover mover;
};

// Built on first use and kept for the life of the process, so the setters work before any import
// has run.
RecordServices &recordServices()
{
    static RecordServices shared;
    return shared;
}

// Shows a modal alert, so it has to run on the main thread; askImportDuplicate() takes care of
// that.
bool askUserAboutDuplicate()
{
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"duplicate.title"_s);
    alert.information = zqLocalized(u"duplicate.message"_s);
    alert.buttons = {zqLocalized(u"duplicate.buttonNo"_s), zqLocalized(u"duplicate.buttonYes"_s)};
    // Responses count up from the first button. "No" stands first and "Yes" second, so first + 1
    // means the user wants the import.
    return zqRunAlert(alert) == zqAlertFirstButtonResponse + 1;
}

// How long a run waits for another import's claim before it looks again whether it was cancelled
// or the library is closing.
constexpr std::chrono::milliseconds claimWaitSlice{100};

} // namespace

void ZRImportOperation::setDuplicateQuestion(DuplicateQuestion question)
{
    std::lock_guard guard(recordServices().lock);
    recordServices().question = std::move(question);
}

void ZRImportOperation::setTrashMover(TrashMover mover)
{
    std::lock_guard guard(recordServices().lock);
    recordServices().mover = std::move(mover);
}

// False means "go on importing", also when the test could not be made. True means the library
// holds the content already. When nothing was found, the run leaves with a pending claim on the
// content; on the other paths it holds none.
bool ZRImportOperationRun::isDuplicate()
{
    const std::shared_ptr<ZRLibraryWorkers> strong = d.strongLibrary();
    if (!strong) {
        zqLogWarning(u"Library is nil in "_s + q.description());
        return false;
    }
    if (!d.privateMOC) {
        zqLogWarning(u"Private MOC is nil in "_s + q.description());
        return false;
    }
    if (!d.importSession) {
        zqLogWarning(u"Import session is nil in "_s + q.description());
        return false;
    }
    // Size and checksum make up the key, so a renamed copy of a file is still a duplicate. A local
    // file is read afresh from its path, since data may not be loaded yet; without a path the
    // original bytes serve.
    DuplicateCache::AssetKey key;
    if (d.assetOriginal && !d.assetOriginal->isEmpty()) {
        try {
            const AssetContent content = AssetContent::fromFile(QUrl::fromLocalFile(*d.assetOriginal));
            key = {content.size, content.checksum};
        } catch (const ZqFileError &error) {
            // Not a duplicate: the content step reports the unreadable file itself.
            zqLogWarning(u"#import duplicate test could not read the file: "_s + error.message());
            return false;
        }
    } else if (d.originalData) {
        const AssetContent content = AssetContent::fromData(*d.originalData);
        key = {content.size, content.checksum};
    } else {
        return false;
    }

    // The key is claimed for the document this run is about to make, under the cache's lock. A key that
    // another running import claimed is waited for: when that import fails, its claim goes and this run
    // claims the content; when it succeeds, its document is the duplicate.
    DuplicateCache &cache = strong->duplicatesCache();
    // The claimant uid is announced as pending before the lookup can put it into the cache. The
    // other way round, another import could find the uid, see it as not pending and take it for a
    // finished document.
    ZRImportClaims &claims = ZRImportClaims::shared();
    const QString claimant = zqNewUID();
    claims.begin(claimant);
    std::optional<QString> found;
    while (true) {
        // An empty answer means the key now belongs to this claimant. A uid that is no longer
        // pending belongs to a finished import and ends the loop too. After a wait the lookup is
        // repeated, because the other import may have failed and given the key up.
        found = cache.lookup(key, claimant);
        if (!found || !claims.isPending(*found))
            break;
        while (!claims.waitForEnd(*found, claimWaitSlice)) {
            if (q.isCancelled() || d.libraryIsClosing()) {
                claims.end(claimant);
                return false; // the next cancellation check ends the run
            }
        }
    }
    // The claim is not ended here: it has to outlast this method until the document is saved or
    // the run fails. createDocumentIfNeeded() then uses claimUid as the document's uid, so the
    // cache entry points to a real record.
    if (!found) {
        d.claimedKey = key;
        d.claimUid = claimant;
        d.claimPending = true;
        return false;
    }
    // From here on the content belongs to another document, so this run's announced uid is
    // withdrawn, even if the import goes on after all; a new document then keeps the uid it was
    // created with.
    claims.end(claimant);

    const QString uid = *found;
    // An observed folder offers its files again at every start: they are never imported twice, whatever
    // the user chose for files handed over by hand.
    if (d.importSession->sourceID)
        return true;
    // A setting that was never stored counts as switched on.
    const bool detection =
        zqSharedSetting(*d.privateMOC, &SettingsSchema::sDuplicateDetection).value_or(true);
    if (!detection) {
        zqLogInfo(u"Duplicate detection disabled, allowing import of duplicate: "_s + uid);
        return false;
    }
    // The existing document is brought to the user's notice: it joins this batch by its import
    // date and takes the duplicate status. A manual import also takes it out of the archive.
    bool exists = false;
    d.privateMOC->performAndWait([&] {
        std::optional<DocumentSchema> existing = zqGetRecord<DocumentSchema>(d.privateMOC.get(), uid);
        if (!existing)
            return;
        exists = true;
        if (existing->zqIsArchived() && d.importSession->isManualMode)
            existing->setZqIsArchived(false);
        existing->setImportGroupDate(d.importSession->date);
        existing->setStatusCode(zrDuplicateStatusCode);
    });
    // The cache may name a document the store no longer has. The item is then imported as new
    // rather than lost.
    if (!exists) {
        zqLogWarning(u"Duplicate cache inconsistency: UID "_s + uid + u" not found in database"_s);
        return false;
    }
    // The changes to the existing document are saved first, and the view is told afterwards, so
    // that it finds them when it updates.
    zqSaveToParent(*d.privateMOC);
    ZqOperationQueue::mainQueue().addOperation(
        [] { ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView); });
    return true;
}

// Blocks the operation's thread until the main thread has the answer. True means "import anyway".
bool ZRImportOperationRun::askImportDuplicate()
{
    ZRImportOperation::DuplicateQuestion question;
    {
        // Copied out under the lock and called without it, so an alert left open does not block
        // the setters.
        std::lock_guard guard(recordServices().lock);
        question = recordServices().question;
    }
    if (!question)
        question = askUserAboutDuplicate;
    const std::weak_ptr<ZqOperation> weakSelf = q.weak_from_this();
    // The question may be captured by reference because this call waits for the result.
    // Cancellation and the library's state are tested on the main thread, right before asking,
    // since either may have changed while the call waited its turn.
    return zqMainSync([weakSelf, &question] {
        if (auto self = std::static_pointer_cast<ZRImportOperation>(weakSelf.lock())) {
            if (self->isCancelled())
                return false;
            if (const std::shared_ptr<ZRLibraryWorkers> strong = self->d->strongLibrary()) {
                const LibraryState state = strong->libraryState();
                if (state == LibraryState::closing || state == LibraryState::closed)
                    return false;
            }
        }
        return question();
    });
}

// True tells the caller to skip the item. The user is asked only if the run's selectAfterImport is
// off; otherwise the duplicate is skipped and counted.
bool ZRImportOperationRun::handleDuplicateIfNeeded()
{
    if (!isDuplicate())
        return false;
    zqLogInfo(u"#import "_s + q.description() + u" is a duplicate, skipping import."_s);
    if (d.importSession && !d.selectAfterImport) {
        checkCancellation();
        const bool importAnyway = askImportDuplicate();
        // A cancelled run gets "no" from the question. This check keeps that from passing for the
        // user's choice to skip the duplicate.
        checkCancellation();
        return !importAnyway;
    }
    // Skipped without a question: the batch's end alert names how many, so the user knows why a file
    // dropped in did not appear.
    if (d.importSession)
        ++d.importSession->duplicateCount;
    return true;
}

// Makes the record when no existing document was loaded, then marks it busy in either case.
// Failures inside the block are carried out through flags and thrown only after performAndWait()
// has returned.
void ZRImportOperationRun::createDocumentIfNeeded()
{
    if (!d.privateMOC)
        throw ImportError(ImportError::Case::noPrivateMOC);
    bool failed = false;
    bool cancelled = false;
    d.privateMOC->performAndWait([&] {
        if (!d.doc) {
            DocumentSchema created = DocumentSchema::zqCreateDocument(*d.privateMOC);
            if (!created.object()) {
                failed = true;
                return;
            }
            // The document takes the uid under which the duplicate test claimed its content.
            if (d.claimPending)
                created.setUid(d.claimUid);
            // The uid has to be final before it is copied to createdUid, by which the main thread
            // looks for the import of a document. That copy is written under its lock because the
            // main thread reads it.
            d.doc = created;
            d.createdHere = true;
            const std::lock_guard guard(d.createdUidLock);
            d.createdUid = created.uid();
            // The session's values go before the item's own: its notes before the file's comment,
            // for instance. A suggested title goes before the file name, so "invoice.pdf" becomes
            // the title only when nothing was suggested.
            created.setVia(d.importSession && d.importSession->via ? *d.importSession->via : u"import"_s);
            if (d.suggestedTitle)
                created.setTitle(*d.suggestedTitle);
            else if (d.url && !d.url->fileName().isEmpty())
                created.setTitle(d.url->fileName());
            if (d.importSession && d.importSession->notes)
                created.setNotes(*d.importSession->notes);
            else if (d.context.notes)
                created.setNotes(*d.context.notes);
            created.setImportGroupDate(d.importSession ? d.importSession->date
                                                       : QDateTime::currentDateTime());
            created.setCurrencyCode(created.defaultCurrencyCode());
            created.zqSetTagTitles(d.context.tagNames.value_or(QStringList()));
        }
        d.doc->setBusy(true);
        // An address the document already has is kept. Otherwise the address the item came from
        // wins over the URL it was loaded from.
        if (d.doc->urlString().isEmpty()) {
            if (d.sourceURLString && !d.sourceURLString->isEmpty())
                d.doc->setUrlString(*d.sourceURLString);
            else if (d.assetOriginal && !d.assetOriginal->isEmpty())
                ; // the finishing step records the file's URL
            else if (d.url)
                d.doc->setUrlString(d.url->toString(QUrl::FullyEncoded));
        }
        // Last look before the record is saved: a cancelled run takes the busy mark off again and
        // throws below, before saveToParent() is reached.
        if (q.isCancelled() || !d.strongLibrary()) {
            d.doc->setBusy(false);
            cancelled = true;
        }
    });
    if (failed)
        throw ImportError(ImportError::Case::documentCreationFailed);
    if (cancelled)
        throw ImportError(ImportError::Case::operationCancelled);
    // The busy record reaches the main context, and the window, at once; its store save (which gives it
    // its lasting id before anything of this run reaches the main thread) is shared with the saves of
    // other imports, and the final save waits for the store.
    saveToParent(StoreSave::asked);
}

// Stores the content as the document's PDF and, if it differs, the original next to it. Without a
// library, a document or data it does nothing.
void ZRImportOperationRun::storeAssets()
{
    const std::shared_ptr<ZRLibraryWorkers> strong = d.strongLibrary();
    if (!strong || !d.doc || !d.data)
        return;
    QString name = u"unnamed"_s;
    if (d.assetOriginal && !d.assetOriginal->isEmpty())
        name = zqGetLastPathComponent(*d.assetOriginal).value_or(*d.assetOriginal);
    // "scan.jpg" is stored as "scan.jpg.pdf", while "Bill.PDF" keeps its name, since the ending is
    // compared in lower case.
    const QString pdfName = name.toLower().endsWith(".pdf"_L1) ? name : name + u".pdf"_s;
    std::optional<QString> currentAsset;
    std::optional<QString> currentOriginal;
    // The references are read in one block beforehand, so the asset store is called outside the
    // context. An empty reference is passed on as none.
    d.privateMOC->performAndWait([&] {
        if (!d.doc->asset().isEmpty())
            currentAsset = d.doc->asset();
        if (!d.doc->assetOriginal().isEmpty())
            currentOriginal = d.doc->assetOriginal();
    });
    const QString assetReference =
        strong->zqAssetStoreInLibrary(*d.data, pdfName, u"application/pdf"_s, currentAsset);
    d.privateMOC->performAndWait([&] { d.doc->setAsset(assetReference); });
    zqLogDebug(u"#import originalUTI="_s + d.originalUTI.value_or(u"nil"_s) + u" data="_s
               + (d.originalData ? u"exists"_s : u"nil"_s) + u", mime"_s);
    // Equal bytes mean the import changed nothing, as with an ordinary PDF, and one asset is
    // enough. A picture turned into a PDF differs and so keeps its original as a second asset.
    if (!d.originalUTI || !d.originalData || *d.originalData == *d.data)
        return;
    // Data that came without a file has no name of its own; the original is then stored with an
    // empty one, not as "unnamed".
    const QString originalName = d.assetOriginal && !d.assetOriginal->isEmpty() ? name : QString();
    const QString mime = ZRImportTypes::preferredMimeType(*d.originalUTI).value_or(QString());
    const QString originalReference =
        strong->zqAssetStoreInLibrary(*d.originalData, originalName, mime, currentOriginal);
    d.privateMOC->performAndWait([&] { d.doc->setAssetOriginal(originalReference); });
}

// Only queues the move: the file is still in its place when this method returns, and a failed move
// is logged without failing the import.
void ZRImportOperationRun::moveOriginalToTrashIfNeeded()
{
    if (!d.importSession || !d.assetOriginal || d.assetOriginal->isEmpty())
        return;
    const QUrl source = QUrl::fromLocalFile(*d.assetOriginal);
    // The session is asked about both the normalised path and the URL as it was handed over,
    // because the two can be spelled differently for one file.
    const bool wanted = d.importSession->deleteAfterImport || d.importSession->shouldMoveAfterImport(source)
                        || (d.url && d.importSession->shouldMoveAfterImport(*d.url));
    if (!wanted)
        return;
    ZRImportOperation::TrashMover mover;
    {
        std::lock_guard guard(recordServices().lock);
        mover = recordServices().mover;
    }
    if (!mover)
        mover = zqMoveToTrash;
    const QString path = *d.assetOriginal;
    const std::weak_ptr<ZRLibraryWorkers> weakLibrary = d.library;
    // The closures hold copies and a weak library pointer but nothing of the run, which may have
    // ended when the delay is over. The timer is started from the main queue because QTimer needs
    // a thread with an event loop.
    ZqOperationQueue::mainQueue().addOperation([path, mover, weakLibrary] {
        QTimer::singleShot(ZRImportOperation::trashDelay,
                           QCoreApplication::instance(),
                           [path, mover, weakLibrary] {
                               // A closing library may still be read by the last save; its sources stay until
                               // it has closed.
                               if (const std::shared_ptr<ZRLibraryWorkers> library = weakLibrary.lock()) {
                                   // The state is read when the timer fires, not when the move was
                                   // queued, so a closing that began during the delay is noticed.
                                   // If the library object is gone altogether, the move goes
                                   // ahead.
                                   const LibraryState state = library->libraryState();
                                   if (state == LibraryState::closing || state == LibraryState::closed) {
                                       zqLogDebug(u"#import Skipping trash - library is closing"_s);
                                       return;
                                   }
                               }
                               if (!zqMoveImportedFileToTrash(path, mover))
                                   zqLogWarning(u"#import Could not move imported file to the trash: "_s
                                                + path);
                           });
    });
}
