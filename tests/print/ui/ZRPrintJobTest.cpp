// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrintJob.h"

#include "export/ExportTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "print/ZRDocumentPrintSource.h"
#include "print/ZRPrintTempFolder.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs a print job from attached PDFs to its end, once accepted and once cancelled, without a real
// printer. The fixture joins three documents into one file in a temporary folder and hands both to
// the job, whose panel the tests answer themselves. Either way the job must report its result
// through its finished signal and leave no temporary folder behind.
class ZRPrintJobTest : public ExportFixture
{
protected:
    DocumentSchema withPages(int pages)
    {
        DocumentSchema made = receipt("1.00", nullptr);
        attachPdf(made, pages);
        return made;
    }

    // A joined duplex print of 1, 2 and 3 pages, its panel open; the printer writes a PDF file.
    ZRPrintJob *startJob()
    {
        auto folder = std::make_shared<ZRPrintTempFolder>();
        const std::optional<ZRDocumentPrintSource> source =
            ZRDocumentPrintSource::prepare({withPages(1), withPages(2), withPages(3)},
                                           false,
                                           true,
                                           &exporter,
                                           *folder);
        EXPECT_TRUE(source.has_value());
        joinedFile = source->path;
        auto *job = new ZRPrintJob(*source, folder, &window);
        // The output is set before the job starts, so an accepted panel prints to this file
        // instead of a device.
        job->printer()->setOutputFormat(QPrinter::PdfFormat);
        job->printer()->setOutputFileName(printed);
        job->start();
        return job;
    }

    QWidget window;
    QString printed = path(u"printed.pdf"_s);
    QString joinedFile;
};

TEST_F(ZRPrintJobTest, PrintedJoinedDuplexDocumentsAndTheTemporaryFileIsGone)
{
    ZRPrintJob *job = startJob();
    const QString folder = job->temporaryFolder();
    // Documents of 1, 2 and 3 pages take 2, 2 and 4: odd counts are filled up to even ones, so
    // that each document begins on a new sheet.
    EXPECT_EQ(PdfDocument(joinedFile).pageCount(), 2 + 2 + 4);
    QSignalSpy finished(job, &ZRPrintJob::finished);
    ASSERT_NE(job->dialog(), nullptr);
    job->dialog()->accept();
    // No event loop runs in between, so the signal must come while the panel is being accepted.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(PdfDocument(printed).pageCount(), 2 + 2 + 4);
}

TEST_F(ZRPrintJobTest, CancelledPanelAlsoRemovesTheTemporaryFile)
{
    ZRPrintJob *job = startJob();
    const QString folder = job->temporaryFolder();
    EXPECT_TRUE(QFileInfo::exists(joinedFile));
    QSignalSpy finished(job, &ZRPrintJob::finished);
    job->dialog()->reject();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(printed));
}

} // namespace
