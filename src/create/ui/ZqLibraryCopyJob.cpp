// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCopyJob.h"

#include "create/ZqFullCopy.h"
#include "create/ZqStrippedCopy.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageError.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/OpenDorvaneLibrary.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>

namespace
{

// The progress window moves in steps: a million files must not post a million events.
constexpr qint64 progressSteps = ZqLibraryCopyJob::progressSteps;

LibraryCopySummary runCopy(ZRDorvaneLibrary &library,
                           const std::shared_ptr<ZqStorage> &storage,
                           const LibraryCopyRequest &request,
                           const LibraryCopyControl &control)
{
    if (!storage)
        throw ZqStorageError(ZqStorageError::Case::storageNotAvailable);
    if (!request.stripHistory)
        return zqCreateFullCopy(*storage,
                                request.destination,
                                ZqFullCopyOptions{request.repairMode, request.password},
                                control);
    // A worker context, which the closing waits for. Only read: nothing is ever saved from it, so the
    // open library stays as it is.
    const std::shared_ptr<ManagedObjectContext> records = library.makeWorkerContext();
    if (!records)
        throw ZqStorageError(ZqStorageError::Case::storageNotAvailable);
    const LibraryCopySummary summary = zqCreateStrippedCopy(
        *records,
        [&library](const QString &assetUrl) { return library.zqAssetDataForUrl(assetUrl); },
        request.destination,
        library.fileURL(),
        ZqStrippedCopyOptions{request.stripOriginal, request.password},
        control);
    records->performAndWait([&records] { records->reset(); });
    return summary;
}

} // namespace

LibraryCopyPrompts LibraryCopyPrompts::alerts()
{
    // The boxes live on the heap and are tested after their loop: the window they sit on may close while
    // they are up (the library opened from the desktop, a full re-sync), and takes them with it.
    LibraryCopyPrompts prompts;
    prompts.askToRetryInRepairMode = [](QWidget *parent, const std::exception &error) {
        const QPointer<QMessageBox> box =
            new QMessageBox(QMessageBox::Warning,
                            zqLocalized(QStringLiteral("save.copy.title")),
                            zqLocalized(QStringLiteral("library.copy.error.title")),
                            QMessageBox::Cancel,
                            parent);
        box->setInformativeText(zqLocalized(QStringLiteral("library.copy.error.message")));
        box->setDetailedText(zqErrorDescription(error));
        QPushButton *retry =
            box->addButton(zqLocalized(QStringLiteral("library.copy.retry")), QMessageBox::AcceptRole);
        box->setDefaultButton(retry);
        box->exec();
        const bool chosen = box && box->clickedButton() == retry;
        delete box.data();
        return chosen;
    };
    prompts.showSkipped = [](QWidget *parent, qint64 skipped) {
        const QPointer<QMessageBox> box =
            new QMessageBox(QMessageBox::Warning,
                            zqLocalized(QStringLiteral("save.copy.title")),
                            zqLocalized(QStringLiteral("library.copy.skipped.title")),
                            QMessageBox::Ok,
                            parent);
        box->setInformativeText(zqLocalizedFormat(QStringLiteral("library.copy.skipped.message"), {skipped}));
        box->exec();
        delete box.data();
    };
    prompts.showFailure = [](const std::exception &error) { zqPresentError(error); };
    return prompts;
}

ZqLibraryCopyJob::ZqLibraryCopyJob(std::weak_ptr<ZRDorvaneLibrary> library,
                                   LibraryCopyRequest request,
                                   LibraryCopyPrompts prompts,
                                   OpenLibrary openLibrary,
                                   QWidget *parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_request(std::move(request))
    , m_prompts(std::move(prompts))
    , m_openLibrary(std::move(openLibrary))
    , m_parent(parent)
{
}

ZqLibraryCopyJob::~ZqLibraryCopyJob()
{
    // The worker may still run: it stops at its next file and removes what it wrote.
    cancel();
    if (m_progress)
        m_progress->deleteLater();
}

QProgressDialog *ZqLibraryCopyJob::makeProgressWindow(QWidget *parent)
{
    auto *window = new QProgressDialog(zqLocalized(QStringLiteral("library.copy.progress")),
                                       zqLocalized(QStringLiteral("Cancel")),
                                       0,
                                       progressSteps,
                                       parent);
    window->setWindowTitle(zqLocalized(QStringLiteral("save.copy.title")));
    // The library window stays usable while a long copy runs.
    window->setWindowModality(Qt::NonModal);
    window->setAutoClose(false);
    window->setAutoReset(false);
    window->setMinimumDuration(0);
    window->setMinimumWidth(420);
    window->setValue(0);
    return window;
}

void ZqLibraryCopyJob::cancel()
{
    m_cancelled->store(true);
}

void ZqLibraryCopyJob::start()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    if (!library) {
        deleteLater();
        return;
    }
    m_progress = makeProgressWindow(m_parent);
    connect(m_progress, &QProgressDialog::canceled, this, &ZqLibraryCopyJob::cancel);

    QPointer<ZqLibraryCopyJob> self(this);
    const auto cancelled = m_cancelled;
    // The storage is the main thread's to hand out; the copy reads the folder through it on its own thread.
    auto run = [weak = m_library, storage = library->storage(), request = m_request, cancelled, self] {
        std::shared_ptr<ZRDorvaneLibrary> library = weak.lock();
        if (!library)
            return;
        LibraryCopySummary summary;
        std::exception_ptr failure;
        const LibraryState state = library->libraryState();
        if (state == LibraryState::closing || state == LibraryState::closed) {
            zqLogInfo(QStringLiteral("#lib %1.%2 library copy aborted: library is closing")
                          .arg(library->libInstanceCount())
                          .arg(library->uid()));
            // As quiet as a cancel: the user closed the library the copy was of.
            failure = std::make_exception_ptr(ZqLibraryCopyError(ZqLibraryCopyError::Case::cancelled));
        } else {
            auto lastStep = std::make_shared<qint64>(-1);
            LibraryCopyControl control;
            control.cancelled = cancelled.get();
            control.progress = [self, lastStep](qint64 done, qint64 total) {
                const qint64 step = total > 0 ? done * progressSteps / total : 0;
                if (step == *lastStep)
                    return;
                *lastStep = step;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, step] {
                        if (self)
                            self->showProgress(step, progressSteps);
                    },
                    Qt::QueuedConnection);
            };
            try {
                summary = runCopy(*library, storage, request, control);
            } catch (const std::exception &error) {
                failure = std::current_exception();
            }
        }
        // The library is a main-thread object: its last reference goes there, with the result; this
        // thread's is handed over, not copied, so that none is left to go here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, library = std::move(library), summary, failure] {
                if (self)
                    self->finish(summary, failure);
            },
            Qt::QueuedConnection);
    };
    zqLogInfo(QStringLiteral("Copying library folder to: ") + m_request.destination.toLocalFile());
    ZqLibraryImport *imports = library->importModule();
    if (!imports || !imports->addLibraryOperation(run))
        zqWorkerPool()->start(run);
}

void ZqLibraryCopyJob::showProgress(qint64 done, qint64 total)
{
    if (m_progress && !m_cancelled->load())
        m_progress->setValue(int(std::min(done, total)));
}

void ZqLibraryCopyJob::finish(const LibraryCopySummary &summary, std::exception_ptr failure)
{
    deleteLater();
    if (m_progress)
        m_progress->hide();
    Q_EMIT copyFinished(!failure, summary);
    if (!failure) {
        const QPointer<ZqLibraryCopyJob> self(this);
        if (summary.skipped() > 0 && m_prompts.showSkipped)
            m_prompts.showSkipped(m_parent, summary.skipped());
        if (self && m_request.openAfter)
            openDorvaneLibrary(m_request.destination, false, m_openLibrary);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ZqLibraryCopyError &error) {
        if (error.errorCase() == ZqLibraryCopyError::Case::cancelled) {
            zqLogInfo(QStringLiteral("#copy The copy to ") + m_request.destination.toLocalFile()
                      + QStringLiteral(" was cancelled"));
            return;
        }
        offerRepairOrReport(error);
    } catch (const std::exception &error) {
        offerRepairOrReport(error);
    }
}

void ZqLibraryCopyJob::offerRepairOrReport(const std::exception &error)
{
    const QPointer<ZqLibraryCopyJob> self(this);
    const bool retry = !m_request.stripHistory && !m_request.repairMode && m_prompts.askToRetryInRepairMode
                       && m_prompts.askToRetryInRepairMode(m_parent, error);
    // The question waited for the user: its window, and this job with it, may have gone meanwhile.
    if (!self)
        return;
    if (!retry) {
        if (m_prompts.showFailure)
            m_prompts.showFailure(error);
        return;
    }
    LibraryCopyRequest repair = m_request;
    repair.repairMode = true;
    auto *again = new ZqLibraryCopyJob(m_library, repair, m_prompts, m_openLibrary, m_parent);
    Q_EMIT retryStarted(again);
    again->start();
}
