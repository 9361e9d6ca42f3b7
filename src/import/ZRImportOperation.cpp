// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportOperation.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqThrowException.h"
#include "import/ZRImportClaims.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"

#include <QVariant>

using namespace Qt::StringLiterals;

ZRImportOperation::ZRImportOperation(const std::shared_ptr<ZRDorvaneLibrary> &importLibrary)
{
    if (!importLibrary) {
        zqLogError(u"ZRImportOperation: Library is nil"_s);
        throw ZqThrowException(u"ZRImportOperation: Library is nil"_s);
    }
    library = importLibrary;
}

ZRImportOperation::~ZRImportOperation()
{
    // Whatever way a run left, imports waiting on its claim must not wait for ever.
    if (m_claimPending)
        ZRImportClaims::shared().end(m_claimUid);
}

QString ZRImportOperation::description() const
{
    const QString operationName = name();
    return operationName.isEmpty() ? u"unknown"_s : operationName;
}

std::shared_ptr<ZRDorvaneLibrary> ZRImportOperation::strongLibrary() const
{
    return library.lock();
}

bool ZRImportOperation::libraryIsClosing() const
{
    const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary();
    if (!strong)
        return true;
    const LibraryState state = strong->libraryState();
    return state == LibraryState::closing || state == LibraryState::closed;
}

void ZRImportOperation::main()
{
    if (isCancelled())
        return;
    // Held until the clean-up has run.
    const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary();
    if (!strong) {
        zqLogWarning(u"#import Library is nil, cannot perform import"_s);
        return;
    }
    const LibraryState state = strong->libraryState();
    if (state == LibraryState::closing || state == LibraryState::closed) {
        cancel();
        return;
    }
    const std::shared_ptr<ManagedObjectContext> mainContext = strong->moc();
    if (!mainContext) {
        zqLogWarning(u"#import Library moc is nil, cannot perform import"_s);
        return;
    }
    selectAfterImport = importSession ? importSession->selectAfterImport : true;
    privateMOC = zqMakePrivateContext(*mainContext);

    std::exception_ptr failure;
    try {
        runImportSteps();
        handleSuccessfulImport();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isCancelled())
            handleCancellation();
        else
            handleImportError(failure);
    }
    cleanupImport();
}

void ZRImportOperation::checkCancellation()
{
    if (isCancelled())
        throw ImportError(ImportError::Case::operationCancelled);
    if (const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary()) {
        if (strong->libraryState() == LibraryState::closing)
            throw ImportError(ImportError::Case::operationCancelled);
        if (strong->libraryState() == LibraryState::closed)
            throw ImportError(ImportError::Case::operationCancelled);
    }
}

void ZRImportOperation::runImportSteps()
{
    checkCancellation();
    assetOriginal.reset();
    originalData.reset();
    data.reset();
    loadExistingDocument();
    prepareDataFromImportData();
    prepareDataFromURL();
    checkCancellation();
    if (handleDuplicateIfNeeded())
        return;
    createDocumentIfNeeded();
    checkCancellation();
    if (context.isRemoteURL)
        processRemoteContent();
    else
        processLocalContent();
    if (!data)
        throw ImportError(ImportError::Case::fileHasNoContent);
    extractFeaturesAndText();
    checkCancellation();
    applyFoundValues();
    checkCancellation();
    finishImport();
    // The source goes to the trash only once its document is saved: handleSuccessfulImport() does it.
}

void ZRImportOperation::loadExistingDocument()
{
    if (!objectUID)
        return;
    if (!privateMOC)
        throw ImportError(ImportError::Case::noPrivateMOC);
    std::optional<DocumentSchema> existing = zqGetRecord<DocumentSchema>(privateMOC.get(), *objectUID);
    if (!existing)
        throw ImportError(ImportError::Case::objectNotFound);
    context.needsValuesFromFeatures = false;
    selectAfterImport = false;
    doc = existing;
}

void ZRImportOperation::prepareDataFromImportData()
{
    if (!importData || importData->isEmpty() || !importUTI)
        return;
    originalData = *importData;
    data = *importData;
    originalUTI = *importUTI;
    uti = *importUTI;
}

void ZRImportOperation::saveToParent()
{
    QString failure;
    bool saved = false;
    privateMOC->performAndWait([&] { saved = privateMOC->save(&failure); });
    if (!saved) {
        zqLogWarning(u"#import Saving the import failed: "_s + failure);
        throw ImportError(ImportError::Case::saveFailed);
    }
    ManagedObjectContext *parent = privateMOC->parentContext();
    if (!parent)
        return;
    parent->performAndWait([&] { saved = parent->save(&failure); });
    if (!saved) {
        zqLogWarning(u"#import Saving the library after the import failed: "_s + failure);
        throw ImportError(ImportError::Case::saveFailed);
    }
}

void ZRImportOperation::handleSuccessfulImport()
{
    if (!doc) {
        zqLogDebug(u"#import doc is nil, no imports?"_s);
        return;
    }
    std::optional<QString> docUID;
    privateMOC->performAndWait([&] {
        doc->setBusy(false);
        doc->setStatusMessage(QString());
        const QString uid = doc->uid();
        if (!uid.isEmpty())
            docUID = uid;
    });
    // A failed save throws: it is not counted, and the error handling runs instead.
    saveToParent();
    releaseClaim(true);
    if (importSession)
        ++importSession->importCount;
    moveOriginalToTrashIfNeeded();
    if (!docUID) {
        zqLogWarning(u"#import Error during import: could not retrieve docUID"_s);
        return;
    }
    if (libraryIsClosing())
        return;

    const std::weak_ptr<ZqOperation> weakSelf = weak_from_this();
    const bool select = selectAfterImport;
    const QString uid = *docUID;
    if (select) {
        ZqOperationQueue::mainQueue().addOperation([weakSelf, uid] {
            auto self = std::static_pointer_cast<ZRImportOperation>(weakSelf.lock());
            if (!self || self->libraryIsClosing())
                return;
            const std::shared_ptr<ManagedObjectContext> moc = self->strongLibrary()->moc();
            if (!moc)
                return;
            if (std::optional<DocumentSchema> found = zqGetRecord<DocumentSchema>(moc.get(), uid))
                found->zqUpdateExchangeRateIfNeeded();
        });
    }
    const std::shared_ptr<ZRImportSession> session = importSession;
    ZqOperationQueue::mainQueue().addOperation([weakSelf, uid, select, session] {
        auto self = std::static_pointer_cast<ZRImportOperation>(weakSelf.lock());
        if (!self || self->libraryIsClosing())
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
            item.insert(u"session"_s, QVariant());
        }
        ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
        center.post(zq_didImportItem, nullptr, item);
        if (select)
            center.post(zq_shouldSelectDocumentByUID, nullptr, {{u"uid"_s, uid}});
    });
}

void ZRImportOperation::handleCancellation()
{
    if (!doc || !privateMOC)
        return;
    bool kept = true;
    privateMOC->performAndWait([&] {
        doc->setBusy(false);
        // Only the document this run made goes; one it was handed (objectUID) always stays.
        if (createdHere) {
            privateMOC->deleteObject(doc->object());
            kept = false;
            zqLogDebug(u"#import Deleted incomplete document due to cancellation"_s);
        }
    });
    try {
        saveToParent();
    } catch (const ImportError &error) {
        zqLogWarning(u"#import The incomplete document could not be removed: "_s + error.description());
    }
    releaseClaim(kept);
}

void ZRImportOperation::handleImportError(const std::exception_ptr &error)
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
    if (doc && privateMOC)
        privateMOC->performAndWait([&] { title = doc->title(); });
    const QString entry = (title.isEmpty() ? u"Unknown"_s : title) + u": "_s + message;
    if (importSession) {
        ZqOperationQueue::mainQueue().addOperation(
            [weakSession = std::weak_ptr<ZRImportSession>(importSession), entry] {
                if (auto session = weakSession.lock())
                    session->errorMessages.append(entry);
            });
    }
    handleCancellation();
}

void ZRImportOperation::releaseClaim(bool documentKept)
{
    if (!m_claimPending)
        return;
    m_claimPending = false;
    // A document under the claimed uid holds the content now; the sync capture keeps its entry. Otherwise
    // the key goes, so that the next import of the same content is not taken for a duplicate of nothing.
    if (!(documentKept && createdHere) && m_claimedKey) {
        if (const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary())
            strong->duplicatesCache().release(*m_claimedKey, m_claimUid);
    }
    ZRImportClaims::shared().end(m_claimUid);
}

void ZRImportOperation::cleanupImport()
{
    // A run that ended before a document existed (a duplicate, an early error) gives up its claim here.
    releaseClaim(false);
    doc.reset();
    if (privateMOC) {
        privateMOC->performAndWait([&] { privateMOC->reset(); });
        TitleCache::shared().invalidateAll();
    }
    privateMOC.reset();
    data.reset();
    originalData.reset();
    uti.reset();
    originalUTI.reset();
    assetOriginal.reset();
    zqLogInfo(u"#import Import operation finished"_s);
}
