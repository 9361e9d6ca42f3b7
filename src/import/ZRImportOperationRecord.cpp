// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileReferences.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqUid.h"
#include "foundation/ui/ZqAlerts.h"
#include "import/ZRImportClaims.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/AssetContent.h"
#include "model/CoreDataContext.h"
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

struct RecordServices {
    std::mutex lock;
    ZRImportOperation::DuplicateQuestion question;
    ZRImportOperation::TrashMover mover;
};

RecordServices &recordServices()
{
    static RecordServices shared;
    return shared;
}

bool askUserAboutDuplicate()
{
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"duplicate.title"_s);
    alert.information = zqLocalized(u"duplicate.message"_s);
    alert.buttons = {zqLocalized(u"duplicate.buttonNo"_s), zqLocalized(u"duplicate.buttonYes"_s)};
    return zqRunAlert(alert) == zqAlertFirstButtonResponse + 1;
}

bool moveToTrash(const QString &path)
{
    QString unused;
    return QFile::moveToTrash(path, &unused);
}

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

bool ZRImportOperation::isDuplicate()
{
    const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary();
    if (!strong) {
        zqLogWarning(u"Library is nil in "_s + description());
        return false;
    }
    if (!privateMOC) {
        zqLogWarning(u"Private MOC is nil in "_s + description());
        return false;
    }
    if (!importSession) {
        zqLogWarning(u"Import session is nil in "_s + description());
        return false;
    }
    DuplicateCache::AssetKey key;
    if (assetOriginal && !assetOriginal->isEmpty()) {
        try {
            const AssetContent content = AssetContent::fromFile(QUrl::fromLocalFile(*assetOriginal));
            key = {content.size, content.checksum};
        } catch (const ZqFileError &error) {
            // Not a duplicate: the content step reports the unreadable file itself.
            zqLogWarning(u"#import duplicate test could not read the file: "_s + error.message());
            return false;
        }
    } else if (originalData) {
        const AssetContent content = AssetContent::fromData(*originalData);
        key = {content.size, content.checksum};
    } else {
        return false;
    }

    // The key is claimed for the document this run is about to make, under the cache's lock. A key that
    // another running import claimed is waited for: when that import fails, its claim goes and this run
    // claims the content; when it succeeds, its document is the duplicate.
    DuplicateCache &cache = strong->duplicatesCache();
    ZRImportClaims &claims = ZRImportClaims::shared();
    const QString claimant = zqNewUID();
    claims.begin(claimant);
    std::optional<QString> found;
    while (true) {
        found = cache.lookup(key, claimant);
        if (!found || !claims.isPending(*found))
            break;
        while (!claims.waitForEnd(*found, claimWaitSlice)) {
            if (isCancelled() || libraryIsClosing()) {
                claims.end(claimant);
                return false; // the next cancellation check ends the run
            }
        }
    }
    if (!found) {
        m_claimedKey = key;
        m_claimUid = claimant;
        m_claimPending = true;
        return false;
    }
    claims.end(claimant);

    const QString uid = *found;
    const bool detection = zqSharedSetting(*privateMOC, &SettingsSchema::sDuplicateDetection).value_or(true);
    if (!detection) {
        zqLogInfo(u"Duplicate detection disabled, allowing import of duplicate: "_s + uid);
        return false;
    }
    if (importSession->sourceID)
        return true;
    bool exists = false;
    privateMOC->performAndWait([&] {
        std::optional<DocumentSchema> existing = zqGetRecord<DocumentSchema>(privateMOC.get(), uid);
        if (!existing)
            return;
        exists = true;
        if (existing->zqIsArchived() && importSession->isManualMode)
            existing->setZqIsArchived(false);
        existing->setImportGroupDate(importSession->date);
        existing->setStatusCode(333);
    });
    if (!exists) {
        zqLogWarning(u"Duplicate cache inconsistency: UID "_s + uid + u" not found in database"_s);
        return false;
    }
    zqSaveToParent(*privateMOC);
    ZqOperationQueue::mainQueue().addOperation(
        [] { ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView); });
    return true;
}

bool ZRImportOperation::askImportDuplicate()
{
    DuplicateQuestion question;
    {
        std::lock_guard guard(recordServices().lock);
        question = recordServices().question;
    }
    if (!question)
        question = askUserAboutDuplicate;
    const std::weak_ptr<ZqOperation> weakSelf = weak_from_this();
    return zqMainSync([weakSelf, &question] {
        if (auto self = std::static_pointer_cast<ZRImportOperation>(weakSelf.lock())) {
            if (self->isCancelled())
                return false;
            if (const std::shared_ptr<ZRDorvaneLibrary> strong = self->strongLibrary()) {
                const LibraryState state = strong->libraryState();
                if (state == LibraryState::closing || state == LibraryState::closed)
                    return false;
            }
        }
        return question();
    });
}

bool ZRImportOperation::handleDuplicateIfNeeded()
{
    if (!isDuplicate())
        return false;
    zqLogInfo(u"#import "_s + description() + u" is a duplicate, skipping import."_s);
    if (importSession && !selectAfterImport) {
        checkCancellation();
        const bool importAnyway = askImportDuplicate();
        checkCancellation();
        return !importAnyway;
    }
    return true;
}

void ZRImportOperation::createDocumentIfNeeded()
{
    if (!privateMOC)
        throw ImportError(ImportError::Case::noPrivateMOC);
    bool failed = false;
    bool cancelled = false;
    privateMOC->performAndWait([&] {
        if (!doc) {
            DocumentSchema created = DocumentSchema::zqCreateDocument(*privateMOC);
            if (!created.object()) {
                failed = true;
                return;
            }
            // The document takes the uid under which the duplicate test claimed its content.
            if (m_claimPending)
                created.setUid(m_claimUid);
            doc = created;
            createdHere = true;
            created.setVia(importSession && importSession->via ? *importSession->via : u"import"_s);
            if (suggestedTitle)
                created.setTitle(*suggestedTitle);
            else if (url && !url->fileName().isEmpty())
                created.setTitle(url->fileName());
            if (importSession && importSession->notes)
                created.setNotes(*importSession->notes);
            else if (context.notes)
                created.setNotes(*context.notes);
            created.setImportGroupDate(importSession ? importSession->date : QDateTime::currentDateTime());
            created.setCurrencyCode(created.defaultCurrencyCode());
            created.zqSetTagTitles(context.tagNames.value_or(QStringList()));
        }
        doc->setBusy(true);
        if (doc->urlString().isEmpty()) {
            if (sourceURLString && !sourceURLString->isEmpty())
                doc->setUrlString(*sourceURLString);
            else if (assetOriginal && !assetOriginal->isEmpty())
                ; // the finishing step records the file's URL
            else if (url)
                doc->setUrlString(url->toString(QUrl::FullyEncoded));
        }
        if (isCancelled() || !strongLibrary()) {
            doc->setBusy(false);
            cancelled = true;
        }
    });
    if (failed)
        throw ImportError(ImportError::Case::documentCreationFailed);
    if (cancelled)
        throw ImportError(ImportError::Case::operationCancelled);
    saveToParent();
}

void ZRImportOperation::storeAssets()
{
    const std::shared_ptr<ZRDorvaneLibrary> strong = strongLibrary();
    if (!strong || !doc || !data)
        return;
    QString name = u"unnamed"_s;
    if (assetOriginal && !assetOriginal->isEmpty())
        name = zqGetLastPathComponent(*assetOriginal).value_or(*assetOriginal);
    const QString pdfName = name.toLower().endsWith(".pdf"_L1) ? name : name + u".pdf"_s;
    std::optional<QString> currentAsset;
    std::optional<QString> currentOriginal;
    privateMOC->performAndWait([&] {
        if (!doc->asset().isEmpty())
            currentAsset = doc->asset();
        if (!doc->assetOriginal().isEmpty())
            currentOriginal = doc->assetOriginal();
    });
    const QString assetReference =
        strong->zqAssetStoreInLibrary(*data, pdfName, u"application/pdf"_s, currentAsset);
    privateMOC->performAndWait([&] { doc->setAsset(assetReference); });
    zqLogDebug(u"#import originalUTI="_s + originalUTI.value_or(u"nil"_s) + u" data="_s
               + (originalData ? u"exists"_s : u"nil"_s) + u", mime"_s);
    if (!originalUTI || !originalData || *originalData == *data)
        return;
    const QString originalName = assetOriginal && !assetOriginal->isEmpty() ? name : QString();
    const QString mime = ZRImportTypes::preferredMimeType(*originalUTI).value_or(QString());
    const QString originalReference =
        strong->zqAssetStoreInLibrary(*originalData, originalName, mime, currentOriginal);
    privateMOC->performAndWait([&] { doc->setAssetOriginal(originalReference); });
}

void ZRImportOperation::moveOriginalToTrashIfNeeded()
{
    if (!importSession || !assetOriginal || assetOriginal->isEmpty())
        return;
    const QUrl source = QUrl::fromLocalFile(*assetOriginal);
    const bool wanted = importSession->deleteAfterImport || importSession->shouldMoveAfterImport(source)
                        || (url && importSession->shouldMoveAfterImport(*url));
    if (!wanted)
        return;
    TrashMover mover;
    {
        std::lock_guard guard(recordServices().lock);
        mover = recordServices().mover;
    }
    if (!mover)
        mover = moveToTrash;
    const QString path = *assetOriginal;
    ZqOperationQueue::mainQueue().addOperation([path, mover] {
        QTimer::singleShot(trashDelay, QCoreApplication::instance(), [path, mover] {
            if (mover(path))
                zqLogInfo(u"#import Moved imported file to the trash: "_s
                          + zqGetLastPathComponent(path).value_or(path));
            else
                zqLogWarning(u"#import Could not move imported file to the trash: "_s + path);
        });
    });
}
