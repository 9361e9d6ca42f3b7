// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportTask.h"

#include "ExportTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class ZRExportTaskTest : public ExportFixture
{
protected:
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
    EXPECT_FALSE(task.start(documents, path(u"Again.csv"_s), false));
    const ZRExportReport report = finishedReport(finished);
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    EXPECT_EQ(report.writtenItems, QStringList{path(u"Export.csv"_s)});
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
    ASSERT_TRUE(task.start(documents, path(u"Export.csv"_s), false));
    const ZRExportReport report = finishedReport(finished);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::destinationRefused);
    EXPECT_FALSE(QFile::exists(path(u"Export.csv"_s)));
}

} // namespace
