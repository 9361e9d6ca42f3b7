// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportOperation.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqThrowException.h"
#include "import/ImportError.h"
#include "import/ImportedDocumentRate.h"
#include "import/ZRImportClaims.h"
#include "import/ZRImportOperationPrivate.h"
#include "import/ZRImportSession.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"

#include <QVariant>

using namespace Qt::StringLiterals;

// Carries one import from the queued operation to a saved document. main() obtains a worker
// context and hands it to ZRImportOperationRun, whose run() takes the steps in a fixed order and
// keeps everything between them in the shared ZRImportOperationPrivate. A step ends the run early
// by throwing; run() catches that, picks the cancellation or the error path, and then cleans up.
// The document lives in the private context and reaches the library only through saveToParent().
// The duplicate claim is given up once, by whichever outcome gets there first.
ZRImportOperationPrivate::ZRImportOperationPrivate(const std::shared_ptr<ZRLibraryRecords> &importLibrary)
    : library(importLibrary->workers())
    , records(importLibrary)
{
}

ZRImportOperationPrivate::~ZRImportOperationPrivate() = default;

// The library is held weakly, so this gives null once it is gone; callers test the result and keep
// the pointer only as long as they need it.
std::shared_ptr<ZRLibraryWorkers> ZRImportOperationPrivate::strongLibrary() const
{
    return library.lock();
}

// A library that no longer exists counts as closing, so callers need no null test of their own.
bool ZRImportOperationPrivate::libraryIsClosing() const
{
    const std::shared_ptr<ZRLibraryWorkers> strong = strongLibrary();
    if (!strong)
        return true;
    const LibraryState state = strong->libraryState();
    return state == LibraryState::closing || state == LibraryState::closed;
}

ZRImportOperation::ZRImportOperation(const std::shared_ptr<ZRLibraryRecords> &importLibrary)
{
    // Tested before the private state is built, because that constructor calls workers() on the
    // library at once. A throw here means no object exists, so the destructor never runs with an
    // empty d.
    if (!importLibrary) {
        zqLogError(u"ZRImportOperation: Library is nil"_s);
        throw ZqThrowException(u"ZRImportOperation: Library is nil"_s);
    }
    d = std::make_unique<ZRImportOperationPrivate>(importLibrary);
}

// releaseClaim() clears claimPending, so this acts only on a claim that no outcome of the run has
// given up.
ZRImportOperation::~ZRImportOperation()
{
    // Whatever way a run left, imports waiting on its claim must not wait for ever.
    if (d->claimPending)
        ZRImportClaims::shared().end(d->claimUid);
}

std::optional<QString> ZRImportOperation::objectUID() const
{
    return d->objectUID;
}

// objectUID is an input fixed before queueing and is read without a lock. The created uid appears
// while the run is under way and may be asked for from another thread, hence the lock; an empty
// one means no document has been made yet.
std::optional<QString> ZRImportOperation::documentUID() const
{
    if (d->objectUID)
        return d->objectUID;
    const std::lock_guard guard(d->createdUidLock);
    if (d->createdUid.isEmpty())
        return std::nullopt;
    return d->createdUid;
}

void ZRImportOperation::setObjectUID(const std::optional<QString> &uid)
{
    d->objectUID = uid;
}

std::optional<QUrl> ZRImportOperation::url() const
{
    return d->url;
}

void ZRImportOperation::setUrl(const std::optional<QUrl> &url)
{
    d->url = url;
}

std::optional<QByteArray> ZRImportOperation::importData() const
{
    return d->importData;
}

void ZRImportOperation::setImportData(const std::optional<QByteArray> &data)
{
    d->importData = data;
}

std::optional<QString> ZRImportOperation::importUTI() const
{
    return d->importUTI;
}

void ZRImportOperation::setImportUTI(const std::optional<QString> &typeIdentifier)
{
    d->importUTI = typeIdentifier;
}

std::optional<QString> ZRImportOperation::sourceURLString() const
{
    return d->sourceURLString;
}

void ZRImportOperation::setSourceURLString(const std::optional<QString> &address)
{
    d->sourceURLString = address;
}

std::optional<QString> ZRImportOperation::suggestedTitle() const
{
    return d->suggestedTitle;
}

void ZRImportOperation::setSuggestedTitle(const std::optional<QString> &title)
{
    d->suggestedTitle = title;
}

std::shared_ptr<ZRImportSession> ZRImportOperation::importSession() const
{
    return d->importSession;
}

void ZRImportOperation::setImportSession(std::shared_ptr<ZRImportSession> session)
{
    d->importSession = std::move(session);
}

QString ZRImportOperation::description() const
{
    const QString operationName = name();
    return operationName.isEmpty() ? u"unknown"_s : operationName;
}

// The default adds nothing around the step and catches nothing, so an exception from the body
// travels on to run().
void ZRImportOperation::runStep(Step, const std::function<void()> &body)
{
    body();
}

// The early returns come before run(), so they pass through none of its outcomes: nothing is
// cleaned up, because nothing was set up, and the session gets no message.
void ZRImportOperation::main()
{
    if (isCancelled())
        return;
    // Held until the clean-up has run.
    const std::shared_ptr<ZRLibraryWorkers> strong = d->strongLibrary();
    if (!strong) {
        zqLogWarning(u"#import Library is nil, cannot perform import"_s);
        return;
    }
    const LibraryState state = strong->libraryState();
    if (state == LibraryState::closing || state == LibraryState::closed) {
        cancel();
        return;
    }
    // The run works in a worker context of its own, never in the main one: the closing waits for it.
    std::shared_ptr<ManagedObjectContext> workerContext = strong->makeWorkerContext();
    if (!workerContext) {
        zqLogWarning(u"#import Library is not ready, cannot perform import"_s);
        return;
    }
    ZRImportOperationRun(*this, *d).run(std::move(workerContext));
}

ZRImportOperationRun::ZRImportOperationRun(ZRImportOperation &operation, ZRImportOperationPrivate &state)
    : q(operation)
    , d(state)
{
}

// Goes through the virtual runStep(), so that a subclass can act around each named step without
// the run knowing of it.
void ZRImportOperationRun::step(ZRImportOperation::Step step, const std::function<void()> &body)
{
    q.runStep(step, body);
}

// The exception is stored and handled after the catch block, and cleanupImport() follows on both
// paths. handleSuccessfulImport() sits inside the try on purpose: when its save throws saveFailed,
// the run ends as an error although all import steps had passed.
void ZRImportOperationRun::run(std::shared_ptr<ManagedObjectContext> workerContext)
{
    // Set before the steps, since loadExistingDocument() may turn it off again. A run without a
    // session selects its document.
    d.selectAfterImport = d.importSession ? d.importSession->selectAfterImport : true;
    d.privateMOC = std::move(workerContext);

    std::exception_ptr failure;
    try {
        runImportSteps();
        step(ZRImportOperation::Step::handleSuccessfulImport, [this] { handleSuccessfulImport(); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The operation's own flag decides, not the type of the exception: any failure in a
        // cancelled operation is handled quietly as a cancellation, while operationCancelled
        // thrown for a closing library takes the error path and is reported to the session.
        if (q.isCancelled())
            handleCancellation();
        else
            handleImportError(failure);
    }
    cleanupImport();
}

// Cancellation is cooperative: the run stops only where this is called, by an exception that
// unwinds to run(). main() holds the library during the whole run, so the pointer can be locked
// here.
void ZRImportOperationRun::checkCancellation()
{
    if (q.isCancelled())
        throw ImportError(ImportError::Case::operationCancelled);
    if (const std::shared_ptr<ZRLibraryWorkers> strong = d.strongLibrary()) {
        if (strong->libraryState() == LibraryState::closing)
            throw ImportError(ImportError::Case::operationCancelled);
        if (strong->libraryState() == LibraryState::closed)
            throw ImportError(ImportError::Case::operationCancelled);
    }
}

void ZRImportOperationRun::runImportSteps()
{
    checkCancellation();
    // Emptied first, so that the later tests for missing data see only what this run has loaded.
    d.assetOriginal.reset();
    d.originalData.reset();
    d.data.reset();
    // Comes before the data is prepared, so an unknown objectUID fails the run before anything is
    // loaded.
    loadExistingDocument();
    prepareDataFromImportData();
    prepareDataFromURL();
    checkCancellation();
    using Step = ZRImportOperation::Step;
    // A step body returns nothing, so the answer is carried out through this captured variable.
    bool duplicate = false;
    step(Step::handleDuplicateIfNeeded, [&] { duplicate = handleDuplicateIfNeeded(); });
    // A duplicate is no error: run() goes on to handleSuccessfulImport(), which returns at once
    // when there is no document, and cleanupImport() then gives up any claim.
    if (duplicate)
        return;
    step(Step::createDocumentIfNeeded, [this] { createDocumentIfNeeded(); });
    checkCancellation();
    if (d.context.isRemoteURL)
        step(Step::processRemoteContent, [this] { processRemoteContent(); });
    else
        step(Step::processLocalContent, [this] { processLocalContent(); });
    // A content step may return without bytes, as processRemoteContent() does when there is no
    // address. Without this test the feature step would skip silently and an empty document would
    // be finished.
    if (!d.data)
        throw ImportError(ImportError::Case::fileHasNoContent);
    // Fills d.context.features, which applyFoundValues() reads, so the two cannot change places.
    step(Step::extractFeaturesAndText, [this] { extractFeaturesAndText(); });
    checkCancellation();
    step(Step::applyFoundValues, [this] { applyFoundValues(); });
    checkCancellation();
    step(Step::finishImport, [this] { finishImport(); });
    // The source goes to the trash only once its document is saved: handleSuccessfulImport() does it.
}

void ZRImportOperationRun::loadExistingDocument()
{
    if (!d.objectUID)
        return;
    if (!d.privateMOC)
        throw ImportError(ImportError::Case::noPrivateMOC);
    // A uid without a record ends the run; it does not fall back to making a new document.
    std::optional<DocumentSchema> existing = zqGetRecord<DocumentSchema>(d.privateMOC.get(), *d.objectUID);
    if (!existing)
        throw ImportError(ImportError::Case::objectNotFound);
    // For an existing document applyFoundValues() then writes only the text and its keywords and
    // leaves the other values as they are. The selection is not moved to it either.
    d.context.needsValuesFromFeatures = false;
    d.selectAfterImport = false;
    d.doc = existing;
}

// Bytes count only together with their type identifier; when either is missing nothing is set
// here, and the data has to come from the address.
void ZRImportOperationRun::prepareDataFromImportData()
{
    if (!d.importData || d.importData->isEmpty() || !d.importUTI)
        return;
    d.originalData = *d.importData;
    d.data = *d.importData;
    d.originalUTI = *d.importUTI;
    d.uti = *d.importUTI;
}

// Returns only when the save succeeded, so code after a call may rely on it. The argument chooses
// between the two ways of saving a worker context; a failure of either becomes the same
// saveFailed.
void ZRImportOperationRun::saveToParent(StoreSave store)
{
    const std::shared_ptr<ZRLibraryWorkers> strong = d.strongLibrary();
    // Preset for the case where the library is gone: the condition below then stops before either
    // save call could fill in a reason.
    QString failure = u"the library is gone"_s;
    const bool saved =
        strong
        && (store == StoreSave::awaited ? strong->saveWorkerContext(*d.privateMOC, &failure)
                                        : strong->saveWorkerContextSoon(*d.privateMOC, &failure));
    if (!saved) {
        zqLogWarning(u"#import Saving the import failed: "_s + failure);
        throw ImportError(ImportError::Case::saveFailed);
    }
}

// The order matters: the save comes first, and the claim, the count, the trash and the
// notifications follow only if it did not throw.
void ZRImportOperationRun::handleSuccessfulImport()
{
    if (!d.doc) {
        zqLogDebug(u"#import doc is nil, no imports?"_s);
        return;
    }
    std::optional<QString> docUID;
    // The record is touched only inside its context's performAndWait(). The uid is copied out
    // because cleanupImport() drops the document while the main queue may still need its uid.
    d.privateMOC->performAndWait([&] {
        d.doc->setBusy(false);
        d.doc->setStatusMessage(QString());
        const QString uid = d.doc->uid();
        if (!uid.isEmpty())
            docUID = uid;
    });
    // A failed save throws: it is not counted, and the error handling runs instead.
    saveToParent();
    // Comes after the save, so that imports waiting on this claim go on only when the document is
    // stored.
    releaseClaim(true);
    if (d.importSession)
        ++d.importSession->importCount;
    moveOriginalToTrashIfNeeded();
    if (!docUID) {
        zqLogWarning(u"#import Error during import: could not retrieve docUID"_s);
        return;
    }
    // The document is already saved at this point; a closing library costs only the rate and the
    // notifications.
    if (d.libraryIsClosing())
        return;

    // Weak, so that the queued block does not keep the operation alive. If the operation is gone
    // when the main queue gets to it, no notification is posted.
    const std::weak_ptr<ZqOperation> weakSelf = q.weak_from_this();
    const bool select = d.selectAfterImport;
    const QString uid = *docUID;
    // Every imported document in a foreign currency gets the rate of its day, fetched when the import
    // found none cached; the record is saved, so it is handed over as it stands.
    zrFetchRateOfImportedDocument(d.records, uid);
    const std::shared_ptr<ZRImportSession> session = d.importSession;
    // Posted from the main queue, where the state of the library is asked again, as it may have
    // begun to close since the block was queued.
    ZqOperationQueue::mainQueue().addOperation([weakSelf, uid, select, session] {
        auto self = std::static_pointer_cast<ZRImportOperation>(weakSelf.lock());
        if (!self || self->d->libraryIsClosing())
            return;
        // The session goes as plain values ({"date", "sourceID"}): the list that selects what a batch
        // imported sits below the import module and cannot know its class.
        QVariantMap item{{u"docUID"_s, uid}};
        if (session) {
            QVariantMap values{{u"date"_s, session->date}};
            if (session->sourceID)
                values.insert(u"sourceID"_s, *session->sourceID);
            item.insert(u"session"_s, values);
        } else {
            // The key is present even without a session, holding an empty value.
            item.insert(u"session"_s, QVariant());
        }
        ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
        center.post(zq_didImportItem, nullptr, item);
        if (select)
            center.post(zq_shouldSelectDocumentByUID, nullptr, {{u"uid"_s, uid}});
    });
}

// Serves failed runs too, through handleImportError(). Without a document it leaves the claim to
// cleanupImport().
void ZRImportOperationRun::handleCancellation()
{
    if (!d.doc || !d.privateMOC)
        return;
    bool kept = true;
    d.privateMOC->performAndWait([&] {
        d.doc->setBusy(false);
        // Only the document this run made goes; one it was handed (d.objectUID) always stays.
        if (d.createdHere) {
            // This deletes only in the private context; the save below carries the deletion to the
            // library.
            d.privateMOC->deleteObject(d.doc->object());
            kept = false;
            zqLogDebug(u"#import Deleted incomplete document due to cancellation"_s);
        }
    });
    // A failed save is logged and not passed on, because the claim must still be released and the
    // clean-up must still run.
    try {
        saveToParent();
    } catch (const ImportError &error) {
        zqLogWarning(u"#import The incomplete document could not be removed: "_s + error.description());
    }
    releaseClaim(kept);
}

// Turns the stored exception into one line of text by throwing it again and letting the handlers
// sort it by type; they are tried in order, so the specific ones stand before the general ones.
void ZRImportOperationRun::handleImportError(const std::exception_ptr &error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const ImportError &importError) {
        message = importErrorMessage(importError.errorCase());
    } catch (const UserFacingError &userError) {
        message = userError.message();
    } catch (const std::exception &other) {
        message = zqDescribe(other);
    } catch (...) {
        message = zqDescribe(std::current_exception());
    }
    zqLogWarning(u"Error during import: "_s + message);
    QString title;
    // Read before handleCancellation(), which may delete the document.
    if (d.doc && d.privateMOC)
        d.privateMOC->performAndWait([&] { title = d.doc->title(); });
    // A document without a title, or no document at all, is listed as "Unknown: " followed by the
    // message.
    const QString entry = (title.isEmpty() ? u"Unknown"_s : title) + u": "_s + message;
    if (d.importSession) {
        // The session's list is changed on the main queue, not on this thread; a session dropped
        // in the meantime is skipped.
        ZqOperationQueue::mainQueue().addOperation(
            [weakSession = std::weak_ptr<ZRImportSession>(d.importSession), entry] {
                if (auto session = weakSession.lock())
                    session->errorMessages.append(entry);
            });
    }
    handleCancellation();
}

void ZRImportOperationRun::releaseClaim(bool documentKept)
{
    if (!d.claimPending)
        return;
    // Cleared first, so a second call does nothing: after a success with true, the call with false
    // in cleanupImport() cannot take the key back out of the cache.
    d.claimPending = false;
    // A document under the claimed uid holds the content now; the sync capture keeps its entry. Otherwise
    // the key goes, so that the next import of the same content is not taken for a duplicate of nothing.
    if (!(documentKept && d.createdHere) && d.claimedKey) {
        // The key stays only for a kept document that this run made. After filling an existing
        // document createdHere is false, so the key is released even on success; after a
        // cancellation documentKept is false for a new document, with the same result.
        if (const std::shared_ptr<ZRLibraryWorkers> strong = d.strongLibrary())
            strong->duplicatesCache().release(*d.claimedKey, d.claimUid);
    }
    // Last, so that an import woken by it finds the duplicate cache already settled.
    ZRImportClaims::shared().end(d.claimUid);
}

void ZRImportOperationRun::cleanupImport()
{
    // A run that ended before a document existed (a duplicate, an early error) gives up its claim here.
    releaseClaim(false);
    // The record belongs to the private context, so it is let go before that context is reset.
    d.doc.reset();
    if (d.privateMOC) {
        // Drops whatever was not saved; saved changes have already left this context.
        d.privateMOC->performAndWait([&] { d.privateMOC->reset(); });
        TitleCache::shared().invalidateAll();
    }
    d.privateMOC.reset();
    d.data.reset();
    d.originalData.reset();
    d.uti.reset();
    d.originalUTI.reset();
    d.assetOriginal.reset();
    zqLogInfo(u"#import Import operation finished"_s);
}

void ZRImportOperationRun::tellBatch(const QString &noticeKey, const QString &unnamed) const
{
    if (!d.importSession)
        return;
    // An address ending in a slash has an empty file name, so the given substitute is used, as it
    // is for bytes without an address.
    const QString name = d.url && !d.url->fileName().isEmpty() ? d.url->fileName() : unnamed;
    // The line is formatted here, while the block is being made; the main queue only appends it.
    ZqOperationQueue::mainQueue().addOperation([weakSession = std::weak_ptr<ZRImportSession>(d.importSession),
                                                line = zqLocalizedFormat(noticeKey, {name})] {
        if (auto session = weakSession.lock())
            session->notices.append(line);
    });
}
