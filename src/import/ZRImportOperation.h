// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"
#include "import/ImportContext.h"
#include "import/ImportError.h"
#include "import/ZRImportTypes.h"
#include "library/DuplicateCache.h"
#include "model/DocumentSchema.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ManagedObjectContext;
class ZRDorvaneLibrary;
class ZRImportSession;
class ZqCloudProvider;

// Imports one item into one library as one document: a local file, a remote address, or bytes with their
// type identifier; into a new document, or into the existing document named by objectUID. The import
// module makes one per item, sets its inputs and queues it; main() then does all the work on a thread of
// the import queue: it loads the item, asks the library's duplicate cache, makes the document record (saved
// at once as busy, so the window shows it while its content is processed), runs the content steps, stores
// the files and saves. Every run that got as far as its private context ends in exactly one of the three
// outcomes (success, cancellation, error) and in the clean-up. A cancelled or failed run removes only the
// document it made itself, and gives up the duplicate claim it made. The inputs are set before the
// operation is queued; everything else belongs to the operation's thread.
class ZRImportOperation : public ZqOperation
{
public:
    // Asked on the main thread whether to import a duplicate all the same; the default asks the user.
    using DuplicateQuestion = std::function<bool()>;
    // Moves a source file to the trash (main thread); the default uses the desktop's trash.
    using TrashMover = std::function<bool(const QString &path)>;

    // How long a cloud download is waited for, and how often its state is looked at.
    static constexpr std::chrono::milliseconds cloudDownloadTimeout{60'000};
    static constexpr std::chrono::milliseconds cloudDownloadPoll{500};
    // How long after its import a source file goes to the trash.
    static constexpr std::chrono::milliseconds trashDelay{2'000};

    // Throws ZqThrowException without a library.
    explicit ZRImportOperation(const std::shared_ptr<ZRDorvaneLibrary> &library);
    ~ZRImportOperation() override;

    // Replace the defaults (tests); an empty function restores them. Any thread, before imports run.
    static void setDuplicateQuestion(DuplicateQuestion question);
    static void setTrashMover(TrashMover mover);
    static void setCloudProvider(std::shared_ptr<ZqCloudProvider> provider);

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
    std::unique_ptr<ManagedObjectContext> privateMOC;
    std::weak_ptr<ZRDorvaneLibrary> library;
    // The session's choice, copied when the run starts: the run changes its own copy, never the session.
    bool selectAfterImport = true;
    // The document of the run was made by this run (not loaded by objectUID).
    bool createdHere = false;

    void main() override;

    // Steps, in the order runImportSteps() runs them.
    void checkCancellation();
    void runImportSteps();
    void loadExistingDocument();
    void prepareDataFromImportData();
    void prepareDataFromURL();
    virtual bool handleDuplicateIfNeeded();
    virtual void createDocumentIfNeeded();
    virtual void processRemoteContent();
    virtual void processLocalContent();
    virtual void processPDFContent();
    virtual void processImageContent();
    virtual void extractFeaturesAndText();
    void parseFeaturesIfNeeded();
    virtual void applyFoundValues();
    virtual void finishImport();
    void storeAssets();
    void moveOriginalToTrashIfNeeded();

    // Loading.
    static bool isSupportedFileType(const QUrl &fileUrl);
    void loadLocalFileData(const QUrl &fileUrl);
    void loadDataFromURL(const QUrl &remoteUrl, ZRImportTypes::Kind expected);
    void ensureICloudFileIsDownloaded(const QUrl &fileUrl);
    void waitForICloudDownload(const QUrl &fileUrl);
    // The comment of the file at assetOriginal ("user.xdg.comment"), or none.
    std::optional<QString> finderCommentOfOriginal() const;
    static bool looksLikeImage(const QByteArray &bytes);
    static bool extensionConforms(const QString &extension, const QString &identifier);
    // How remote addresses are read; tests shorten the time-outs.
    static void setRemoteLimits(std::chrono::milliseconds connectTimeout,
                                std::chrono::milliseconds totalTimeout,
                                qint64 sizeCap);

    // Duplicates.
    bool isDuplicate();
    bool askImportDuplicate();

    // Outcomes.
    virtual void handleSuccessfulImport();
    void handleCancellation();
    void handleImportError(const std::exception_ptr &error);
    void cleanupImport();

    // The operation's name for log lines, "unknown" when none was set.
    QString description() const;

private:
    std::shared_ptr<ZRDorvaneLibrary> strongLibrary() const;
    bool libraryIsClosing() const;
    // Saves the private context into the main context and that into the store; throws
    // ImportError(saveFailed) when either save fails.
    void saveToParent();
    // The content key the duplicate test claimed for this run's new document, given up unless the document
    // was saved.
    void releaseClaim(bool documentKept);

    std::optional<DuplicateCache::AssetKey> m_claimedKey;
    QString m_claimUid;
    bool m_claimPending = false;
};

// zq_didImportItem carries the session of the run under "session".
Q_DECLARE_METATYPE(std::shared_ptr<ZRImportSession>)
