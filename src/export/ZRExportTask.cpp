// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportTask.h"

#include "export/ZRExport.h"
#include "export/ZRExportLibrary.h"
#include "export/ZqShowInFileManager.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqPercentSteps.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// Shared with the worker's block, which its queue may copy and release on the worker thread: it holds
// nothing that must end on the main thread.
struct ZRExportTaskState {
    std::atomic<bool> cancel = false;
    std::atomic<bool> running = false;
};

ZRExportTask::ZRExportTask(ZRExport &exporter, QObject *parent)
    : QObject(parent)
    , m_exporter(exporter)
{
}

ZRExportTask::~ZRExportTask()
{
    if (!m_state)
        return;
    // The run stops at its next document. Until then its reads of the library's unsaved changes hop to
    // this thread: waiting on the child's queue serves them (the child context's own end would only
    // join its thread, and wait for ever), so the wait is bounded by one document's read and write.
    m_state->cancel = true;
    while (m_state->running) {
        m_child->performAndWait([] {});
        std::this_thread::yield();
    }
}

bool ZRExportTask::isRunning() const
{
    return m_state && m_state->running;
}

void ZRExportTask::cancel()
{
    if (m_state)
        m_state->cancel = true;
}

bool ZRExportTask::start(const QList<DocumentSchema> &documents, const QString &destination, bool zip)
{
    if (isRunning())
        return false;
    const std::shared_ptr<ZRExportLibrary> library = m_exporter.library();
    ManagedObjectContext *context = library ? library->context() : nullptr;
    if (!context)
        return false;
    std::optional<ZRExportRequest> request = m_exporter.exportRequest(documents, destination, zip);
    if (!request)
        return false;
    QList<ObjectID> ids;
    ids.reserve(documents.size());
    for (const DocumentSchema &document : documents)
        ids.append(document.object()->objectID());

    auto state = std::make_shared<ZRExportTaskState>();
    state->running = true;
    m_state = state;
    // The previous run's context has finished its queue: running was cleared as its last step.
    m_child = context->makePrivateChild();
    ManagedObjectContext *child = m_child.get();
    const QPointer<ZRExportTask> task(this);
    const bool reveal = request->options.showDestination;
    Runner runner =
        m_runner
            ? m_runner
            : [](ZRExportRequest request, ZRExportRun::Progress progress, const std::atomic<bool> *cancel) {
                  return ZRExportRun(std::move(request), std::move(progress), cancel).run();
              };
    child->perform([state,
                    child,
                    task,
                    ids,
                    reveal,
                    runner = std::move(runner),
                    request = std::move(*request)]() mutable {
        ZRExportReport report;
        // Whatever happens below, the run ends once and its report reaches the main thread: the progress
        // window waits for it, and the next export may start only once running is cleared.
        const auto finish = qScopeGuard([&state, &report, task, reveal] {
            state->running = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [task, report, reveal] {
                    if (reveal && !report.writtenItems.isEmpty())
                        zqShowInFileManager(zqItemsToReveal(report.writtenItems));
                    if (task)
                        Q_EMIT task->finished(report);
                },
                Qt::QueuedConnection);
        });
        ZqPercentSteps steps;
        const auto progress = [task, &steps](qsizetype done, qsizetype total) {
            // At most a hundred updates reach the main thread, however many documents there are.
            if (!steps.isNewStep(done, total))
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [task, done, total] {
                    if (task)
                        Q_EMIT task->progressChanged(done, total);
                },
                Qt::QueuedConnection);
        };
        try {
            // The documents of the worker's own context stand in for the main thread's records; one it
            // cannot read is left out, and the summary says so.
            request.documents.clear();
            qsizetype unreadable = 0;
            for (const ObjectID &id : std::as_const(ids)) {
                if (ManagedObject *object = child->existingObject(id))
                    request.documents.append(DocumentSchema(object));
                else
                    ++unreadable;
            }
            if (unreadable > 0)
                zqLogWarning(u"#export %1 document(s) could not be read for the export"_s.arg(unreadable));
            report = runner(std::move(request), progress, &state->cancel);
            for (qsizetype index = 0; index < unreadable; ++index)
                report.addFailure(ZRExportError(ZRExportError::Case::documentUnreadable, {}));
        } catch (const ZRExportError &error) {
            report.addFailure(error);
        } catch (const std::exception &error) {
            zqLogError(u"#export The export stopped: "_s + zqDescribe(error));
            report.addFailure(ZRExportError(ZRExportError::Case::unexpectedFailure, zqDescribe(error)));
        } catch (...) {
            zqLogError(u"#export The export stopped on an error of unknown kind"_s);
            report.addFailure(ZRExportError(ZRExportError::Case::unexpectedFailure, {}));
        }
    });
    return true;
}
