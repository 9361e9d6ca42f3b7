// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ZRLibraryRecords;
class ZRImportOperationPrivate;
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
    explicit ZRImportOperation(const std::shared_ptr<ZRLibraryRecords> &library);
    ~ZRImportOperation() override;

    // Replace the defaults (tests); an empty function restores them. Any thread, before imports run.
    static void setDuplicateQuestion(DuplicateQuestion question);
    static void setTrashMover(TrashMover mover);
    static void setCloudProvider(std::shared_ptr<ZqCloudProvider> provider);
    // How remote addresses are read; tests shorten the time-outs.
    static void setRemoteLimits(std::chrono::milliseconds connectTimeout,
                                std::chrono::milliseconds totalTimeout,
                                qint64 sizeCap);

    // Inputs: set before the operation is queued, read from any thread.
    // The uid of an existing document to import into instead of making one.
    std::optional<QString> objectUID() const;
    void setObjectUID(const std::optional<QString> &uid);
    // The uid of the document the run fills: objectUID, else the one it made once it has. Any thread.
    std::optional<QString> documentUID() const;
    // The file or web address to import.
    std::optional<QUrl> url() const;
    void setUrl(const std::optional<QUrl> &url);
    // Bytes to import instead of a file, with their type identifier.
    std::optional<QByteArray> importData() const;
    void setImportData(const std::optional<QByteArray> &data);
    std::optional<QString> importUTI() const;
    void setImportUTI(const std::optional<QString> &typeIdentifier);
    // When not empty, the new document's address, before the file's and the URL's.
    std::optional<QString> sourceURLString() const;
    void setSourceURLString(const std::optional<QString> &address);
    // When set, the new document's title.
    std::optional<QString> suggestedTitle() const;
    void setSuggestedTitle(const std::optional<QString> &title);
    // The session the run reports to.
    std::shared_ptr<ZRImportSession> importSession() const;
    void setImportSession(std::shared_ptr<ZRImportSession> session);

    void main() override;

    // The operation's name for log lines, "unknown" when none was set.
    QString description() const;

    static bool isSupportedFileType(const QUrl &fileUrl);
    static bool looksLikeImage(const QByteArray &bytes);
    static bool extensionConforms(const QString &extension, const QString &identifier);

protected:
    // The steps main() runs through runStep(), named as the run names them.
    enum class Step {
        handleDuplicateIfNeeded,
        createDocumentIfNeeded,
        processRemoteContent,
        processLocalContent,
        extractFeaturesAndText,
        applyFoundValues,
        finishImport,
        handleSuccessfulImport,
    };

    // Runs one step on the operation's thread. A subclass may act around it (time it, or interrupt the run
    // by throwing) but calls body exactly once unless it throws.
    virtual void runStep(Step step, const std::function<void()> &body);

private:
    friend class ZRImportOperationRun;
    friend class ZRImportOperationProbe; // tests reach the state of a run

    std::unique_ptr<ZRImportOperationPrivate> d;
};

// zq_didImportItem carries the session of the run under "session".
Q_DECLARE_METATYPE(std::shared_ptr<ZRImportSession>)
