// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "import/ZRImportOperationMaker.h"
#include "library/ZqLibraryImport.h"
#include "model/DocumentJsonAssetSources.h"

#include <functional>
#include <memory>
#include <optional>

class ZRImportPrivate;
class ZRImportSession;
class ZRLibraryRecords;
class ZRUndoManager;
class ZqOperation;
class ZqOperationQueue;

// The import module of one library: it owns the library's import queue, on which every import of the library
// runs and which merges and other library-wide work share. It turns the queue's operation count into the
// progress the window shows (zq_shouldUpdateProgressUI with "max" and "value"), and keeps every change of one
// run inside one long undo group of the main context, so that one Undo "Import" takes the run back.
// Made by the library while it opens, its queue suspended; main thread unless said otherwise.
class ZRImport : public ZqLibraryImport
{
public:
    // The fewest imports that run at a time once the queue runs: they overlap their waits for the disk.
    static constexpr int runningConcurrentOperationCount = 4;
    // How many run at a time: one per core, each with its own text recognition engine on one thread.
    static int concurrentOperationCount();

    // The library is held weakly.
    ZRImport(const std::shared_ptr<ZRLibraryRecords> &library, ZRImportOperationMaker maker);
    ~ZRImport() override;
    ZRImport(const ZRImport &) = delete;
    ZRImport &operator=(const ZRImport &) = delete;

    // Any thread.
    ZqOperationQueue &importQueue() const;
    std::shared_ptr<ZRLibraryRecords> library() const;

    // The largest count seen during the current run, and how many of the run have left the queue; 0 idle.
    int progressMax() const;
    int progressValue() const;
    // Takes a new operation count: updates the progress and the undo grouping and posts the progress.
    void updateOperationCount(int count);

    // Cancels every operation; a completion runs once on a background thread after the queue has drained,
    // unless the module is gone by then. Returns at once, always true.
    bool stopAll(std::function<void()> completionBlock = {}) override;

    // The undo manager of the library's main context after it processed its pending changes, or none.
    virtual ZRUndoManager *importUndoManager() const;
    // Saves the library at the end of a batch; a failure is shown to the user. Main thread.
    virtual void saveLibrary();

    // The user default that, once true, stops the offer to observe a dropped folder.
    static const QString observedFolderReminderOffKey;

    // The entry for every list of handed files and folders (opened, dropped, pasted, chosen, found in an
    // observed folder). A library among them is opened instead and nothing is imported. Otherwise the
    // files and the visible files of the folders are queued, PDFs first, one operation each, all carrying
    // the session (a manual one when none is given); a folder handed by the user may first be offered as
    // an observed folder (modal). After the batch's last operation handleImportCompletion() runs on the
    // main thread. Main thread.
    void addImport(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session);
    // The end of a batch: the desktop notification (an observed folder's batch, or one that asks for it),
    // the alert listing the failures (batches of the user), then the save.
    void handleImportCompletion(const std::shared_ptr<ZRImportSession> &session);
    // An operation that, once it has run on the import queue, hands the session to
    // handleImportCompletion() on the main thread while the module and its library live: the end of a
    // batch whose starter queues it behind the batch's operations. Any thread.
    std::shared_ptr<ZqOperation> makeCompletionOperation(
        const std::shared_ptr<ZRImportSession> &session) const;
    void addImportWithData(const QByteArray &data,
                           const QString &typeIdentifier,
                           const std::shared_ptr<ZRImportSession> &session);
    // One item of a share package: always one operation, whatever the URL names.
    void addImport(const QUrl &url,
                   const std::shared_ptr<ZRImportSession> &session,
                   const std::optional<QString> &sourceURLString,
                   const std::optional<QString> &suggestedTitle);

    // Records in the document JSON form: an array is taken element by element (nested arrays flattened), an
    // object is one record, queued on the import queue and saved in a context of its own; anything else is
    // logged. A record's "id" names the document it creates or updates (see zqRecordUidFromJSON); via, else
    // the session's, marks a document it creates. The sources say where the records' files may be read.
    void addImportWithJson(const ZqJsonValue &json,
                           const std::shared_ptr<ZRImportSession> &session,
                           const std::optional<QString> &via,
                           const DocumentJsonAssetSources &sources);
    // One opened, dropped or scripted URL: a JSON file becomes records (via "json-file"; skipped for an
    // observed folder's session), anything else one operation, into the document existingObjectUID names
    // when given.
    void addImport(const QUrl &url,
                   const std::shared_ptr<ZRImportSession> &session,
                   const std::optional<QString> &existingObjectUID);

    // What the library calls.
    int operationCount() const override;
    void cancelAllOperations() override;
    // Resumes the queue, clears the undo stack and lets runningConcurrentOperationCount operations run at
    // once.
    void resume() override;
    void detachLibrary() override;
    bool addLibraryOperation(std::function<void()> block) override;
    bool cancelImportOfDocument(const QString &documentUid) override;
    // A batch the user started by hand.
    void addImport(const QList<QUrl> &urls) override;
    void addImportWithData(const QByteArray &data, const QString &typeIdentifier) override;
    bool importPasteboard(const QMimeData &data, const std::optional<QString> &existingObjectUID) override;

private:
    void offerTrackedFolder(const QUrl &folder);

    std::shared_ptr<ZRImportPrivate> d;
};
