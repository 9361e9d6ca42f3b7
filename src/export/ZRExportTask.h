// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportReport.h"

#include <QList>
#include <QObject>
#include <QString>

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
    ZRExportTask(ZRExport &exporter, QObject *parent);
    ~ZRExportTask() override;

    // False (and nothing starts) without library, settings or context, or while a run is going on.
    bool start(const QList<DocumentSchema> &documents, const QString &destination, bool zip);
    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    void progressChanged(qint64 done, qint64 total);
    // Also for a run that could not start in the worker (a refused destination): its error is the
    // report's only failure.
    void finished(const ZRExportReport &report);

private:
    ZRExport &m_exporter;
    std::shared_ptr<ZRExportTaskState> m_state;
    // Declared last so that it goes first: the worker's queue ends before the state it reads.
    std::unique_ptr<ManagedObjectContext> m_child;
};
