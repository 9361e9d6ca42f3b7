// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportReport.h"
#include "export/ZRExportRun.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class DocumentSchema;
class ManagedObjectContext;
class ZRExport;
struct ZRExportTaskState;

// Runs one export off the main thread: the options, columns and templates are read on the main thread
// when it starts, the documents are read and written on a private child of the library's context, and
// progress and the report come back as signals on the main thread. cancel() stops the run between two
// documents. Made and used on the main thread; must be finished or cancelled before its library closes.
class ZRExportTask : public QObject
{
    Q_OBJECT

public:
    // What the worker runs for a request: ZRExportRun unless given (tests).
    using Runner = std::function<ZRExportReport(ZRExportRequest request,
                                                ZRExportRun::Progress progress,
                                                const std::atomic<bool> *cancel)>;

    ZRExportTask(ZRExport &exporter, QObject *parent);
    ~ZRExportTask() override;

    // False (and nothing starts) without library, settings or context, or while a run is going on.
    bool start(const QList<DocumentSchema> &documents, const QString &destination, bool zip);
    void cancel();
    bool isRunning() const;

    void setRunner(Runner runner) { m_runner = std::move(runner); }

Q_SIGNALS:
    void progressChanged(qint64 done, qint64 total);
    // Exactly once per started run, whatever the worker throws: also for a run that could not start in
    // the worker (a refused destination), whose error is the report's only failure, and for one that
    // failed unexpectedly, whose report says so. A document the worker cannot read is a failure too.
    void finished(const ZRExportReport &report);

private:
    ZRExport &m_exporter;
    Runner m_runner;
    std::shared_ptr<ZRExportTaskState> m_state;
    // Declared last so that it goes first: the worker's queue ends before the state it reads.
    std::unique_ptr<ManagedObjectContext> m_child;
};
