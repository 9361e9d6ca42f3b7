// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZRDocumentMerge.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqLibraryImport.h"
#include "model/AssetInfo.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/TagsJson.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QPointer>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// The document's PDF, or an empty one without a PDF; none (logged) when a PDF is named but unreadable.
std::optional<std::unique_ptr<PdfDocument>> loadPdf(const DocumentSchema &document)
{
    // A target without a PDF starts as an empty document that receives the pages of the sources; a
    // source without one adds no pages. The outer optional means failure, and a returned pointer
    // is never null.
    if (document.asset().isEmpty())
        return std::make_unique<PdfDocument>();
    const std::optional<QByteArray> data = document.zqAssetData();
    if (!data) {
        zqLogWarning(u"merge.unreadablePdf uid="_s + document.uid());
        return std::nullopt;
    }
    // Only PdfError is turned into a missing result here; other exceptions pass on to the caller.
    try {
        return std::make_unique<PdfDocument>(*data);
    } catch (const PdfError &error) {
        zqLogWarning(u"merge.unreadablePdf uid="_s + document.uid() + u" "_s + error.caseName());
        return std::nullopt;
    }
}

// A new asset file that no saved record points at; removed so that a failed merge leaves nothing behind.
void removeAssetFile(const QString &reference)
{
    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
    const std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary();
    auto *dorvane = dynamic_cast<ZRLibraryWorkers *>(library.get());
    // Without a parsed reference or a library that has workers there is no path to work out, and
    // the file stays.
    if (!info || !dorvane)
        return;
    const std::optional<QStringList> components = dorvane->assetFilePath(info->clientId, info->index);
    const std::optional<QString> path = components ? dorvane->storageFilePath(*components) : std::nullopt;
    // A file that is already gone is no failure, so the warning is left to a removal that was
    // tried and did not work.
    if (path && QFile::exists(*path) && !QFile::remove(*path))
        zqLogWarning(u"merge.removeAssetFailed"_s);
}

// Everything a merge needs, gathered before the first change. The target's PDF is the one that
// grows, and each source stays paired with its own PDF so that pages, tags and archiving refer to
// the same document.
struct MergeInput {
    DocumentSchema target;
    std::unique_ptr<PdfDocument> targetPdf;
    std::vector<std::pair<DocumentSchema, std::unique_ptr<PdfDocument>>> sources;
};

// Finds every document and reads every PDF; nothing changes here.
ZRMergeResult readInput(ManagedObjectContext &context,
                        const QString &targetUid,
                        const QStringList &sourceUids,
                        std::optional<MergeInput> &input)
{
    const std::optional<DocumentSchema> target = zqGetRecord<DocumentSchema>(&context, targetUid);
    if (!target) {
        zqLogWarning(u"merge.targetNotFound uid="_s + targetUid);
        return ZRMergeResult::targetNotFound;
    }
    std::optional<std::unique_ptr<PdfDocument>> targetPdf = loadPdf(*target);
    if (!targetPdf)
        return ZRMergeResult::unreadablePdf;
    MergeInput made{*target, std::move(*targetPdf), {}};
    // One missing or unreadable source ends the whole merge, so a partial result is never stored.
    for (const QString &uid : sourceUids) {
        const std::optional<DocumentSchema> source = zqGetRecord<DocumentSchema>(&context, uid);
        if (!source) {
            zqLogWarning(u"merge.sourceNotFound uid="_s + uid);
            return ZRMergeResult::sourceNotFound;
        }
        std::optional<std::unique_ptr<PdfDocument>> pdf = loadPdf(*source);
        if (!pdf)
            return ZRMergeResult::unreadablePdf;
        made.sources.emplace_back(*source, std::move(*pdf));
    }
    // Filled only on the way to the successful return, so the caller may use the input exactly
    // when the result is merged. That result means no more here than that all was read.
    input = std::move(made);
    return ZRMergeResult::merged;
}

bool saveContext(ManagedObjectContext &context)
{
    QString failure;
    bool saved = false;
    // The call waits for the block, which is why it can write to the two locals by reference.
    context.performAndWait([&] { saved = context.save(&failure); });
    if (!saved)
        zqLogWarning(u"merge.saveFailed "_s + failure);
    return saved;
}

} // namespace

ZRMergeResult zrMergeDocuments(ManagedObjectContext &context,
                               const QString &targetUid,
                               const QStringList &sourceUids)
{
    ZRMergeResult result = ZRMergeResult::merged;
    // Kept outside the block because the old values are needed to put the parent context back, and
    // the new one to remove its file, long after the input is gone.
    QString previousAsset;
    QString newAsset;
    QString previousTags;
    context.performAndWait([&] {
        std::optional<MergeInput> input;
        result = readInput(context, targetUid, sourceUids, input);
        if (result != ZRMergeResult::merged)
            return;
        PdfDocument &merged = *input->targetPdf;
        // Keyed by uid, so a tag shared by several documents is kept once: a target with a and b
        // and a source with b and c end with a, b and c.
        ZqTagSet tags;
        for (const QString &uid : input->target.zqTagsUIDList())
            tags[uid] = true;
        try {
            for (auto &[source, pdf] : input->sources) {
                // Lives for one source, from before its first page until after its last.
                const PdfSharedGraftScope graft(merged);
                const int count = pdf->pageCount();
                for (int index = 0; index < count; ++index) {
                    // Inserting at the current page count appends. With 2 pages in the target, the
                    // first page of a source goes in at index 2 and the next at 3, so the sources
                    // follow in the order of their uids.
                    if (const std::shared_ptr<PdfPage> page = pdf->page(index))
                        merged.insertPage(page, merged.pageCount());
                }
                zqLogInfo(u"merge.appendedPages count=%1 from=%2"_s.arg(count).arg(source.uid()));
            }
            // Both must be read before zqSetAssetData() and setTagsJson() replace them.
            previousAsset = input->target.asset();
            previousTags = input->target.tagsJson();
            newAsset =
                input->target.zqSetAssetData(merged.dataRepresentation(), std::nullopt, u"application/pdf"_s);
        } catch (const std::exception &error) {
            // The sources are not archived and no tags are changed yet at this point. The new
            // reference is still empty too, so no file is removed further down.
            zqLogUserWarn(u"Merging PDF failed: "_s + zqDescribe(error));
            result = ZRMergeResult::storeFailed;
            return;
        }
        zqLogInfo(u"merge.savedPDF pages=%1 to=%2"_s.arg(merged.pageCount()).arg(targetUid));
        // Runs only after the merged PDF was accepted, so no source is archived before its pages
        // have a place in the target.
        for (auto &[source, pdf] : input->sources) {
            for (const QString &uid : source.zqTagsUIDList())
                tags[uid] = true;
            source.setZqIsArchived(true);
            zqLogInfo(u"merge.archivedSource uid="_s + source.uid());
        }
        input->target.setTagsJson(zqTagSetJson(tags));
    });
    // An unchanged reference is the file the target still uses. Without this comparison a failed
    // save would delete the document's own PDF.
    const bool wroteAsset = !newAsset.isEmpty() && newAsset != previousAsset;
    if (result == ZRMergeResult::merged) {
        ManagedObjectContext *parent = context.parentContext();
        // The save goes in two steps: first this context into its parent, then the parent. Without
        // a parent the first save is the last. If the first fails, the parent is left as it is and
        // needs no restoring.
        if (!saveContext(context)) {
            result = ZRMergeResult::storeFailed;
        } else if (parent && !saveContext(*parent)) {
            // The main context holds the merge now; it goes back to what the documents were, so that no
            // later save stores a target that points at the file removed below.
            parent->performAndWait([&] {
                // Looked up anew in the parent, because a record belongs to the context it was
                // fetched from.
                if (std::optional<DocumentSchema> target = zqGetRecord<DocumentSchema>(parent, targetUid)) {
                    target->setAsset(previousAsset);
                    target->setTagsJson(previousTags);
                }
                for (const QString &uid : sourceUids) {
                    if (std::optional<DocumentSchema> source = zqGetRecord<DocumentSchema>(parent, uid))
                        source->setZqIsArchived(false);
                }
            });
            result = ZRMergeResult::storeFailed;
        }
    }
    // Comes after the parent was put back, so the target no longer names the file when it
    // disappears.
    if (result != ZRMergeResult::merged && wroteAsset)
        removeAssetFile(newAsset);
    // Done for every outcome: after a failure it discards the unsaved changes. The records used
    // above lived inside the first block, so none of them outlives the reset.
    zqResetAndWait(context);
    if (result == ZRMergeResult::merged)
        zqLogInfo(u"merge.complete target=%1 sourceCount=%2"_s.arg(targetUid).arg(sourceUids.size()));
    return result;
}

bool zrQueueMerge(const std::shared_ptr<ZRLibraryRecords> &library,
                  const QString &targetUid,
                  const QStringList &sourceUids,
                  QObject *context,
                  std::function<void(ZRMergeResult)> done)
{
    ZqLibraryImport *imports = library ? library->importModule() : nullptr;
    const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr;
    // On this return nothing was queued and done is never called, so the caller has to handle
    // false itself.
    if (!imports || !workers)
        return false;
    // The queued operation holds no strong reference, so waiting in the queue does not keep the
    // workers of a closed library alive.
    const std::weak_ptr<ZRLibraryWorkers> weak = workers;
    const QPointer<QObject> receiver(context);
    // All captures are copies, because the operation can run after the arguments of this call are
    // gone.
    return imports->addLibraryOperation([weak, targetUid, sourceUids, receiver, done] {
        // From here to the hand-over below the workers stay alive, so they cannot vanish in the
        // middle of a merge.
        std::shared_ptr<ZRLibraryWorkers> strong = weak.lock();
        // A worker context only while the library is ready; the merge never touches the main one itself.
        std::shared_ptr<ManagedObjectContext> privateContext = strong ? strong->makeWorkerContext() : nullptr;
        // Remains the answer when the workers are gone or give no context.
        ZRMergeResult result = ZRMergeResult::libraryGone;
        if (privateContext) {
            // Has to be set before the merge, which saves the context itself.
            privateContext->setMergePolicy(ManagedObjectContext::MergePolicy::propertyObjectTrump);
            result = zrMergeDocuments(*privateContext, targetUid, sourceUids);
        } else {
            zqLogWarning(u"merge.noMOC"_s);
        }
        // The context is let go while the workers that made it are still held.
        privateContext.reset();
        // This may be the last reference, and then the workers are destroyed where it is dropped.
        // Moving it out leaves none on this thread.
        zqReleaseOnMainThread(std::move(strong));
        zqHandToMainThread(receiver, [done, result](QObject &) {
            // An empty function is allowed for callers that do not need the result.
            if (done)
                done(result);
        });
    });
}
