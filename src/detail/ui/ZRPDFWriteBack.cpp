// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFWriteBack.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLocked.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqLibraryImport.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// Set by a test thread, read on the import queue's thread.
ZqLocked<std::function<void()>> &heldHook()
{
    static ZqLocked<std::function<void()>> hook;
    return hook;
}

void logFailure(const QString &reason)
{
    zqLogUserWarn(u"Failed to update PDF in database: "_s + reason);
}

// Stores the file in a worker context of the library and saves it through to the store. On the import
// queue's thread; never touches the main-queue context.
ZRWriteBackResult writeBack(ZRLibraryWorkers &library,
                            const QString &uid,
                            const QByteArray &bytes,
                            const QString &name)
{
    const std::shared_ptr<ManagedObjectContext> context = library.makeWorkerContext();
    if (!context)
        return ZRWriteBackResult::skipped; // closing or closed since it was queued
    std::optional<QString> previous;
    try {
        context->performAndWait([&] {
            std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(context.get(), uid);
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
    QString failure;
    if (library.saveWorkerContext(*context, &failure))
        return ZRWriteBackResult::stored;
    // Left in the main context, the new file would be stored by the next save after the user was told
    // it failed: the document is put back on its previous file there.
    context->performAndWait([&] {
        if (std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(context.get(), uid))
            document->setZqAsset(previous->isEmpty() ? std::nullopt : previous);
        context->save();
    });
    logFailure(failure);
    return ZRWriteBackResult::failed;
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

void zrSetWriteBackHeldHook(std::function<void()> hook)
{
    heldHook().set(std::move(hook));
}

bool zrQueueAssetWriteBack(const std::shared_ptr<ZRLibraryRecords> &library,
                           const QString &uid,
                           const QByteArray &bytes,
                           const QString &name,
                           QObject *context,
                           std::function<void(ZRWriteBackResult)> done)
{
    ZqLibraryImport *imports = library ? library->importModule() : nullptr;
    const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr;
    if (!imports || !workers || uid.isEmpty())
        return false;
    const std::weak_ptr<ZRLibraryWorkers> weak = workers;
    const QPointer<QObject> receiver(context);
    return imports->addLibraryOperation([weak, uid, bytes, name, receiver, done] {
        ZRWriteBackResult result = ZRWriteBackResult::skipped;
        std::shared_ptr<ZRLibraryWorkers> strong = weak.lock();
        if (strong) {
            if (const std::function<void()> held = heldHook().get())
                held();
        }
        if (strong)
            result = writeBack(*strong, uid, bytes, name);
        // The library was held only for the write: closed and let go meanwhile, its last reference is
        // this one, and a library is released on the main thread.
        zqReleaseOnMainThread(std::move(strong));
        zqHandToMainThread(receiver, [done, result](QObject &) {
            if (done)
                done(result);
        });
    });
}
