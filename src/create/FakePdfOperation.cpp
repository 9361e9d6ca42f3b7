// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakePdfOperation.h"

#include "content/JavascriptEInvoiceAPI.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "library/ZRLibraryWorkers.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <exception>

using namespace Qt::StringLiterals;

// Renders one invoice record to a PDF and attaches it to the document the record names. main()
// renders while holding the library only weakly, then locks it, makes a worker context, sets the
// asset inside performAndWait() and saves the context afterwards. isLibraryGoing() stops work
// before the rendering; a library that goes away during it is noticed when no context can be made.
bool FakePdfOperation::isLibraryGoing(const std::shared_ptr<ZRLibraryWorkers> &library)
{
    return !library || library->libraryState() == LibraryState::closing
           || library->libraryState() == LibraryState::closed;
}

FakePdfOperation::FakePdfOperation(std::weak_ptr<ZRLibraryWorkers> library, QVariantMap pdfInfo)
    : m_library(std::move(library))
    , m_pdfInfo(std::move(pdfInfo))
{
}

bool FakePdfOperation::main(JavascriptEInvoiceAPI &renderer)
{
    if (isLibraryGoing(m_library.lock())) {
        zqLogInfo(u"#import FakePdfOperation aborted: library is closing"_s);
        return false;
    }
    // A record without an "id" gives an empty string here and is passed over without a log entry,
    // before any rendering is paid for.
    const QString uid = m_pdfInfo.value(u"id"_s).toString();
    if (uid.isEmpty())
        return false;
    const std::optional<QByteArray> pdf = renderer.pdfFromJson(m_pdfInfo);
    if (!pdf)
        return false;

    // Held only for this record, so that a closing waits for no more than the one that runs.
    const std::shared_ptr<ZRLibraryWorkers> library = m_library.lock();
    const std::shared_ptr<ManagedObjectContext> context = library ? library->makeWorkerContext() : nullptr;
    if (!context)
        return false; // closing since the rendering began
    bool attached = false;
    bool changed = false;
    // The block may capture locals by reference because the call returns only after it has run.
    context->performAndWait([&] {
        std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(context.get(), uid);
        if (!document)
            return;
        if (document->zqAsset()) {
            zqLogInfo(u"#import FakePdfOperation kept the file of document "_s + uid);
            return;
        }
        // Caught inside the block, so a refused asset does not leave performAndWait() as an
        // exception; the record just counts as not attached.
        try {
            document->zqSetAssetData(*pdf, QString::fromLatin1(fileName), u"application/pdf"_s);
            attached = true;
        } catch (const std::exception &error) {
            zqLogUserWarn(u"Error setting fake PDF asset for document "_s + uid + u": "_s
                          + zqDescribe(error));
        }
        changed = context->hasChanges();
    });
    QString failure;
    // The library pointer is not null when there are changes, since the context was made from it.
    if (changed && !library->saveWorkerContext(*context, &failure)) {
        // A failed save is a loss only when the changes were not kept. Kept changes reach the
        // store with the next save, so the answer stays true for an attached PDF.
        if (!zqWorkerChangesKeptForNextSave(*context)) {
            zqLogUserWarn(u"Error saving fake PDF asset for document "_s + uid + u": "_s + failure);
            return false;
        }
        zqLogUserWarn(u"Error saving fake PDF asset for document "_s + uid
                      + u"; it is kept for the library's next save: "_s + failure);
    }
    return attached;
}
