// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFWriteBack.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqQueuedReport.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/ZqCoreDataManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

void logFailure(const QString &reason)
{
    zqLogUserWarn(u"Failed to update PDF in database: "_s + reason);
}

// Stores the file and saves it into the main context, then the main context into the store. On the
// import queue's thread.
ZRWriteBackResult writeBack(ZRDorvaneLibrary &library,
                            const QString &uid,
                            const QByteArray &bytes,
                            const QString &name)
{
    ZqCoreDataManager *core = library.core();
    const std::shared_ptr<ManagedObjectContext> moc = library.moc();
    if (!core || !moc)
        return ZRWriteBackResult::skipped;
    std::optional<QString> previous;
    try {
        core->performDirectAndWait([&](ManagedObjectContext &context) {
            std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(&context, uid);
            if (!document)
                return;
            previous = document->zqAsset().value_or(QString());
            document->zqSetAssetData(bytes, name, u"application/pdf"_s);
        });
    } catch (const std::exception &error) {
        logFailure(zqDescribe(error));
        return ZRWriteBackResult::failed;
    }
    if (!previous)
        return ZRWriteBackResult::stored; // the document is gone: nothing to point at the file
    bool saved = false;
    QString failure;
    moc->performAndWait([&] {
        saved = moc->save(&failure);
        if (saved)
            return;
        // Left in the main context, the new file would be stored by the next save after the user was
        // told it failed.
        if (std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc.get(), uid))
            document->setZqAsset(previous->isEmpty() ? std::nullopt : previous);
    });
    if (!saved) {
        logFailure(failure);
        return ZRWriteBackResult::failed;
    }
    return ZRWriteBackResult::stored;
}

} // namespace

void zrTellWriteBackFailed(const QString &titleKey, const QString &messageKey)
{
    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.message = zqLocalized(titleKey);
    alert.information = zqLocalized(messageKey);
    zqRunAlert(alert);
}

bool zrQueueAssetWriteBack(const std::shared_ptr<ZRDorvaneLibrary> &library,
                           const QString &uid,
                           const QByteArray &bytes,
                           const QString &name,
                           QObject *context,
                           std::function<void(ZRWriteBackResult)> done)
{
    ZqLibraryImport *imports = library ? library->importModule() : nullptr;
    if (!imports || uid.isEmpty())
        return false;
    const std::weak_ptr<ZRDorvaneLibrary> weak = library;
    const QPointer<QObject> receiver(context);
    return imports->addLibraryOperation([weak, uid, bytes, name, receiver, done] {
        ZRWriteBackResult result = ZRWriteBackResult::skipped;
        if (const std::shared_ptr<ZRDorvaneLibrary> strong = weak.lock()) {
            const LibraryState state = strong->libraryState();
            if (state != LibraryState::closing && state != LibraryState::closed)
                result = writeBack(*strong, uid, bytes, name);
        }
        zqReportQueued(receiver, done, result);
    });
}
