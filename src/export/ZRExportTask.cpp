// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportTask.h"

#include "export/ZRExport.h"
#include "export/ZRExportLibrary.h"
#include "export/ZRExportRun.h"
#include "export/ZqShowInFileManager.h"
#include "foundation/ZqLogger.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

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
    // The run stops at its next document; the child context's destruction waits for that, never longer
    // than one document's write.
    if (m_state)
        m_state->cancel = true;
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
    child->perform([state, child, task, ids, reveal, request = std::move(*request)]() mutable {
        // The documents of the worker's own context stand in for the main thread's records.
        request.documents.clear();
        for (const ObjectID &id : std::as_const(ids)) {
            if (ManagedObject *object = child->existingObject(id))
                request.documents.append(DocumentSchema(object));
            else
                zqLogWarning(u"#export a document could not be read for the export"_s);
        }
        qint64 lastPercent = -1;
        const auto progress = [task, &lastPercent](qsizetype done, qsizetype total) {
            // At most a hundred updates reach the main thread, however many documents there are.
            const qint64 percent = total > 0 ? qint64(done) * 100 / qint64(total) : 100;
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [task, done, total] {
                    if (task)
                        Q_EMIT task->progressChanged(done, total);
                },
                Qt::QueuedConnection);
        };
        ZRExportReport report;
        try {
            report = ZRExportRun(std::move(request), progress, &state->cancel).run();
        } catch (const ZRExportError &error) {
            report.addFailure(error);
        }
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
    return true;
}
