// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"
#include "content/zqWebToPDF.h"
#include "import/ImportContext.h"
#include "import/ZRImportOperation.h"
#include "import/ZRImportTypes.h"
#include "library/DuplicateCache.h"
#include "model/DocumentSchema.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

class ManagedObjectContext;
class ZRImportSession;
class ZRLibraryRecords;
class ZRLibraryWorkers;

// What an import operation holds: the inputs its maker sets before it is queued, and the working state of
// its run, which belongs to the operation's thread.
class ZRImportOperationPrivate
{
public:
    explicit ZRImportOperationPrivate(const std::shared_ptr<ZRLibraryRecords> &importLibrary);
    ~ZRImportOperationPrivate();

    // The library as its workers see it: any thread.
    std::shared_ptr<ZRLibraryWorkers> strongLibrary() const;
    // Gone, closing or closed: nothing more of the run may reach the library.
    bool libraryIsClosing() const;

    // Inputs.
    std::optional<QString> objectUID;
    std::optional<QUrl> url;
    std::optional<QByteArray> importData;
    std::optional<QString> importUTI;
    std::optional<QString> sourceURLString;
    std::optional<QString> suggestedTitle;
    std::shared_ptr<ZRImportSession> importSession;

    // Working state of the run.
    std::optional<QString> assetOriginal; // normalised path of the imported local file
    std::optional<QByteArray> originalData;
    ImportContext context;
    std::optional<DocumentSchema> doc;
    std::optional<QString> uti;
    std::optional<QByteArray> data;
    std::optional<QString> originalUTI;
    // A worker context of the library, which the closing waits for; let go by the clean-up.
    std::shared_ptr<ManagedObjectContext> privateMOC;
    // Set once text recognition ran on the content: the recognised pages, which the feature script reads
    // in place of the PDF's own text layer, and the text the new layer gives back.
    std::optional<SmartFoundDocument> recognisedFound;
    QString recognisedText;
    // The values the item's e-invoice XML gave, when they were applied: they stand over the features.
    std::optional<QVariantMap> eInvoiceValues;
    // The document's contact is its invoice's seller, which the features' guesses do not replace.
    bool contactFromSeller = false;
    std::weak_ptr<ZRLibraryWorkers> library;
    // The library's records and main context: main thread only.
    std::weak_ptr<ZRLibraryRecords> records;
    // The session's choice, copied when the run starts: the run changes its own copy, never the session.
    bool selectAfterImport = true;
    // The document of the run was made by this run (not loaded by objectUID).
    bool createdHere = false;
    // The uid of the document this run made, read by the main thread to find the import of a document.
    mutable std::mutex createdUidLock;
    QString createdUid;

    // The content key the duplicate test claimed for this run's new document, and the uid it claimed it
    // under; given up unless the document was saved.
    std::optional<DuplicateCache::AssetKey> claimedKey;
    QString claimUid;
    bool claimPending = false;
};

// The steps of one run of an import operation, in the order runImportSteps() runs them. It holds nothing
// of its own: main() makes one over the operation and its state for the run, on the operation's thread.
class ZRImportOperationRun
{
public:
    ZRImportOperationRun(ZRImportOperation &operation, ZRImportOperationPrivate &state);

    // The body of main(), once the library gave the run its worker context.
    void run(std::shared_ptr<ManagedObjectContext> workerContext);

    void checkCancellation();
    void runImportSteps();
    void loadExistingDocument();
    void prepareDataFromImportData();
    void prepareDataFromURL();
    bool handleDuplicateIfNeeded();
    void createDocumentIfNeeded();
    void processRemoteContent();
    void processLocalContent();
    void processPDFContent();
    void processXMLContent();
    void processImageContent();
    // Mail and web pages (ZRImportOperationWebContent.cpp).
    void processEmailContent();
    // The content (a web address, an HTML text or HTML bytes) printed to PDF becomes data; throws
    // ImportError(htmlConversionFailed) when no PDF results.
    void convertHTMLToPDF(const QVariant &content, const zqWebToPDF &webToPDF = zqWebToPDF());
    // None for a value of another kind, without touching a page.
    static std::optional<QByteArray> renderWebContentToPDF(const QVariant &content,
                                                           const zqWebToPDF &webToPDF);
    void extractFeaturesAndText();
    void parseFeaturesIfNeeded();
    void handlePDFOCRIfNeeded();
    void applyFoundValues();
    void finishImport();
    void storeAssets();
    void moveOriginalToTrashIfNeeded();

    // Loading.
    void loadLocalFileData(const QUrl &fileUrl);
    void loadDataFromURL(const QUrl &remoteUrl, ZRImportTypes::Kind expected);
    void ensureICloudFileIsDownloaded(const QUrl &fileUrl);
    void waitForICloudDownload(const QUrl &fileUrl);
    // The comment of the file at assetOriginal ("user.xdg.comment"), or none.
    std::optional<QString> finderCommentOfOriginal() const;

    // Duplicates.
    bool isDuplicate();
    bool askImportDuplicate();

    // Outcomes.
    void handleSuccessfulImport();
    void handleCancellation();
    void handleImportError(const std::exception_ptr &error);
    void cleanupImport();

private:
    // Runs one step through the operation, which may act around it.
    void step(ZRImportOperation::Step step, const std::function<void()> &body);
    enum class StoreSave { awaited, asked };
    // Saves the private context into the main context and that into the store; throws
    // ImportError(saveFailed) when either save fails. Asked only, the store save is not waited for and
    // only the first save can fail: the main context keeps what a failed store save left for the next.
    void saveToParent(StoreSave store = StoreSave::awaited);
    void releaseClaim(bool documentKept);
    // Keeps the e-invoice's values when they were applied, then marks the document with the tag
    // "e-invoice" and the contact of the invoice's seller, else the one its keyword signature predicts.
    void markEInvoice(const std::optional<QVariantMap> &found);
    // Queues the notice of the string table's key, about the imported file by its name (the unnamed
    // text for data without one), for the batch's end alert; nothing outside a batch.
    void tellBatch(const QString &noticeKey, const QString &unnamed) const;

    ZRImportOperation &q;
    ZRImportOperationPrivate &d;
};
