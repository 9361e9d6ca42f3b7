// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportTask.h"

#include "ExportTestSupport.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLocalizedString.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{

// Runs the export through a task that works on another thread and hands its report back with the
// finished signal. The tests start the task, let the event loop run until the signal arrives and
// then look at the report and the file. Documents are normally saved before the start, because
// reads of unsaved changes need the thread that owns the library's context. Errors that a direct
// export would throw arrive here as failures in the report.
class ZRExportTaskTest : public ExportFixture
{
protected:
    // The check for an earlier signal comes first because wait() looks for a new one and would sit
    // out the 20 seconds if the report had already come. On a timeout a failure is recorded and an
    // empty report returned, so the caller does not read from an empty spy.
    ZRExportReport finishedReport(QSignalSpy &spy)
    {
        if (spy.isEmpty()) {
            EXPECT_TRUE(spy.wait(20000));
        }
        return spy.isEmpty() ? ZRExportReport() : spy.first().first().value<ZRExportReport>();
    }
};

TEST_F(ZRExportTaskTest, RunsOffTheMainThreadAndReportsBack)
{
    local().setLExportCSV(true);
    QList<DocumentSchema> documents;
    for (int i = 0; i < 50; ++i)
        documents.append(receipt("10", nullptr));
    save();
    ZRExportTask task(exporter, nullptr);
    QSignalSpy progress(&task, &ZRExportTask::progressChanged);
    QSignalSpy finished(&task, &ZRExportTask::finished);
    ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    // A start during a run is turned down and not queued; writtenItems below names only
    // Export.csv.
    EXPECT_FALSE(task.start(documents, path(u"Again.csv"_s), false));
    const ZRExportReport report = finishedReport(finished);
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    EXPECT_EQ(report.writtenItems, QStringList{path(u"Export.csv"_s)});
    // One header line and 50 rows.
    EXPECT_EQ(readAll(path(u"Export.csv"_s)).count('\n'), 51);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toLongLong(), 50);
    EXPECT_FALSE(task.isRunning());
}

TEST_F(ZRExportTaskTest, RefusedDestinationArrivesAsTheReportsFailure)
{
    local().setLExportCSV(true);
    library->folders = {out.path()};
    const QList<DocumentSchema> documents{receipt("10", nullptr)};
    save();
    ZRExportTask task(exporter, nullptr);
    QSignalSpy finished(&task, &ZRExportTask::finished);
    // The start itself succeeds; the refusal shows only when the run is under way and comes back
    // in the report.
    ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    const ZRExportReport report = finishedReport(finished);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::destinationRefused);
    EXPECT_FALSE(QFile::exists(path(u"Export.csv"_s)));
}

// Whatever the worker throws, the run ends once with a report that says it failed, and the next run
// may start.
TEST_F(ZRExportTaskTest, AnyErrorOfTheWorkerEndsTheRunOnceWithAFailure)
{
    local().setLExportCSV(true);
    const QList<DocumentSchema> documents{receipt("10", nullptr)};
    save();

    struct Case {
        const char *name;
        std::function<void()> fail;
    };

    // The three cases differ in how they can be caught: a standard exception, an error type of the
    // program, and an int that only a catch-all takes. They must end in the same failure case.
    const std::vector<Case> cases{
        {"StandardError", [] { throw std::runtime_error("disk on fire"); }},
        {"OtherUserFacingError",
         [] { throw ZqFileError(ZqFileError::Case::writeFailed, u"x"_s, u"full"_s); }},
        {"NoStandardError", [] { throw 42; }},
    };
    ZRExportTask task(exporter, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The function is copied into the runner, so the worker does not depend on the loop
        // variable. The return gives the lambda its result type and is not reached.
        task.setRunner([fail = c.fail](ZRExportRequest, ZRExportRun::Progress, const std::atomic<bool> *) {
            fail();
            return ZRExportReport();
        });
        QSignalSpy finished(&task, &ZRExportTask::finished);
        ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
        const ZRExportReport report = finishedReport(finished);
        ASSERT_EQ(report.failures.size(), 1);
        EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::unexpectedFailure);
        EXPECT_FALSE(report.succeeded());
        EXPECT_FALSE(task.isRunning());
        // A second finished signal might still be queued; delivering pending events first makes
        // the count below meaningful.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.size(), 1);
    }
    // An empty runner brings back the real export, on the same task that has just failed three
    // times.
    task.setRunner({});
    QSignalSpy finished(&task, &ZRExportTask::finished);
    ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    EXPECT_TRUE(finishedReport(finished).succeeded());
}

// The task goes while its run reads documents whose changes are not saved yet. Those reads need this
// thread, where the library's context keeps the changes: the task's end serves them while it waits for
// the run, which stops at its next document, and nothing is written.
TEST_F(ZRExportTaskTest, ATaskThatGoesWhileItsRunReadsUnsavedChangesEnds)
{
    local().setLExportCSV(true);
    // There is no save() after this loop, and that is the point: unsaved documents make the
    // worker's reads depend on this thread.
    QList<DocumentSchema> documents;
    for (int i = 0; i < 20; ++i)
        documents.append(receipt("10", nullptr));
    {
        // The task is destroyed at the end of this block without the event loop having run, so its
        // destructor has to serve the reads itself. A plain wait there would leave both threads
        // waiting for each other.
        ZRExportTask task(exporter, nullptr);
        ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(path(u"Export.csv"_s)));
}

// A document the worker cannot read (deleted behind the export) is left out, and the summary says so.
TEST_F(ZRExportTaskTest, ADocumentTheWorkerCannotReadIsNamedInTheSummary)
{
    local().setLExportCSV(true);
    const QList<DocumentSchema> documents{receipt("10", nullptr), receipt("20", nullptr)};
    save();
    // Deleted after the save and before the start, so the list still holds a document that the
    // worker can no longer read.
    main->deleteObject(documents[1].object());
    ZRExportTask task(exporter, nullptr);
    QSignalSpy finished(&task, &ZRExportTask::finished);
    ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    const ZRExportReport report = finishedReport(finished);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::documentUnreadable);
    EXPECT_TRUE(report.summary().contains(zqLocalized(u"export.error.documentUnreadable"_s)));
    // The header and the row of the remaining document: one unreadable document does not stop the
    // export.
    EXPECT_EQ(readAll(path(u"Export.csv"_s)).count('\n'), 2);
}

} // namespace
