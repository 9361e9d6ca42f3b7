// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportJsonRecords.h"

#include "content/SmartPDFDocument.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ImportedDocumentRate.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/DocumentJsonReader.h"
#include "model/DocumentSchema.h"
#include "model/DocumentTypeSchema.h"
#include "model/RecordLookup.h"
#include "model/SourceSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// Turns JSON into documents of the library. addImportWithJson() flattens arrays and queues one job
// per object; importRecord() later writes each job through a worker context of its own. Jobs hold
// the library weakly, so a waiting job does not keep it alive and ends quietly once it is gone or
// closing. A record whose uid is already held by a document is applied to that one, otherwise a
// new document is made. The rate is fetched last, once the changes are saved or kept for a later
// save.
bool isUsable(const std::shared_ptr<ZRLibraryWorkers> &library)
{
    if (!library)
        return false;
    const LibraryState state = library->libraryState();
    return state != LibraryState::closing && state != LibraryState::closed;
}

// On the import queue's thread, which reaches the library as its workers do; the records role is read
// on the main thread only.
struct RecordJob {
    std::weak_ptr<ZRLibraryWorkers> library;
    std::weak_ptr<ZRLibraryRecords> records;
    ZqJsonValue::Object record;
    std::optional<QString> uid;
    std::optional<QString> via;
    QDateTime sessionDate;
    DocumentJsonAssetSources sources;
};

void importRecord(const RecordJob &job)
{
    const std::shared_ptr<ZRLibraryWorkers> library = job.library.lock();
    if (!isUsable(library))
        return;
    // A worker context, which the closing waits for; none once the library is no longer ready.
    const std::shared_ptr<ManagedObjectContext> context = library->makeWorkerContext();
    if (!context)
        return;
    // A copy, since the job is const and the uid may be dropped below.
    std::optional<QString> uid = job.uid;
    if (uid && zqUidIsTakenByAnotherKind(*context, *uid)) {
        zqLogWarning(u"#import a record's id names a record of another kind; a new document is made"_s);
        uid.reset();
    }
    QString savedUid;
    bool created = true;
    // The call blocks until the block has run, so it may write to the locals by reference and they
    // are ready to read afterwards.
    context->performAndWait([&] {
        std::optional<DocumentSchema> document;
        bool isDuplicate = false;
        if (uid) {
            document = zqGetRecordIncludingDeleted<DocumentSchema>(context.get(), *uid);
            // A deleted document with this uid is revived: its mark and status are cleared and the
            // record is applied as a first import. A document that is not deleted makes the record
            // a duplicate instead.
            if (document && document->zqIsDeleted()) {
                document->setZqIsDeleted(false);
                document->setStatusCode(std::nullopt);
            } else if (document) {
                isDuplicate = true;
            }
        }
        if (!document) {
            document = DocumentSchema::zqCreateDocument(*context);
            if (!document->object()) {
                // The return leaves only this block; the flag tells the code after it to reset the
                // context and stop before saving.
                created = false;
                return;
            }
            if (uid) {
                document->setUid(*uid);
                document->setVia(job.via.value_or(u"json"_s));
            }
        }
        // zqSendImportNotification() finds the documents of a batch by this date, so it has to be
        // the session's own.
        document->setImportGroupDate(job.sessionDate);
        zqApplyDocumentJSON(*document, job.record, isDuplicate, job.sources, &SmartPDFDocument::textOfData);
        // Copied out while still on the context's queue, because the context is reset before the
        // uid is used.
        savedUid = document->uid();
    });
    if (!created) {
        zqResetAndWait(*context);
        return;
    }
    QString failure;
    const bool saved = library->saveWorkerContext(*context, &failure);
    // A failed save is not yet a lost record: when the changes are kept for the next save, the
    // import goes on as if saved. Both answers are needed before the reset that follows.
    const bool kept = saved || zqWorkerChangesKeptForNextSave(*context);
    zqResetAndWait(*context);
    if (!kept) {
        zqLogWarning(u"#import Saving an imported record failed: "_s + failure);
        return;
    }
    if (!saved)
        zqLogWarning(u"#import Saving an imported record failed; it is kept for the library's next save: "_s
                     + failure);
    // The library may have begun to close during the save, so its state is tested again.
    if (savedUid.isEmpty() || !isUsable(library))
        return;
    zrFetchRateOfImportedDocument(job.records, savedUid);
}

} // namespace

std::optional<QString> zqRecordUidFromJSON(const ZqJsonValue::Object &record)
{
    // The pattern spans the whole text: "inv_01.a-2" is taken, "../x" is refused for its "/", and
    // "abc" with a line break after it is refused because \z, unlike $, does not match before a
    // final line break.
    static const QRegularExpression plainId(u"\\A[A-Za-z0-9._-]{1,64}\\z"_s);
    const auto found = record.find(u"id"_s);
    if (found == record.end() || !found->second.isString())
        return std::nullopt;
    const QString id = found->second.toString();
    if (!plainId.match(id).hasMatch()) {
        zqLogWarning(u"#import a record's id is no plain id; a new document is made"_s);
        return std::nullopt;
    }
    return id;
}

bool zqUidIsTakenByAnotherKind(ManagedObjectContext &context, const QString &uid)
{
    bool taken = false;
    context.performAndWait([&] {
        // The lookups stop at the first kind that holds the uid.
        taken = zqGetRecordIncludingDeleted<CategorySchema>(&context, uid)
                || zqGetRecordIncludingDeleted<ContactSchema>(&context, uid)
                || zqGetRecordIncludingDeleted<TagSchema>(&context, uid)
                || zqGetRecordIncludingDeleted<DocumentTypeSchema>(&context, uid)
                || zqGetRecordIncludingDeleted<SourceSchema>(&context, uid);
    });
    return taken;
}

void ZRImport::addImportWithJson(const ZqJsonValue &json,
                                 const std::shared_ptr<ZRImportSession> &session,
                                 const std::optional<QString> &via,
                                 const DocumentJsonAssetSources &sources)
{
    // The caller's value wins over the session's. Elements of an array receive the value settled
    // here.
    const std::optional<QString> effectiveVia = via ? via : (session ? session->via : std::nullopt);
    if (json.isArray()) {
        // Nested arrays are flattened in order: [a, [b, c]] with three objects queues three jobs.
        for (const ZqJsonValue &element : json.array())
            addImportWithJson(element, session, effectiveVia, sources);
        return;
    }
    if (!json.isObject()) {
        zqLogWarning(u"Unexpected JSON object to import "_s + json.description().left(200));
        return;
    }
    const std::shared_ptr<ZRLibraryRecords> owner = library();
    // Without a library the job is queued with empty references and ends at the first test in
    // importRecord().
    RecordJob job{owner ? owner->workers() : nullptr,
                  owner,
                  json.object(),
                  zqRecordUidFromJSON(json.object()),
                  effectiveVia,
                  session ? session->date : QDateTime(),
                  sources};
    importQueue().addOperation([job = std::move(job)] { importRecord(job); });
}
