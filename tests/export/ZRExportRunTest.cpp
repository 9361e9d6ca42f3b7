// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportRun.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "foundation/ZqJsonParser.h"
#include "platform/pdf/PdfDocument.h"
#include "support/ZipReading.h"

#include <QDirIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs the exporter directly on two receipts and checks both the files on disk and the returned
// report. The tests choose formats through the setters of local(), since exportPositions has no
// parameter for them, and then compare the files found with an exact list. Two kinds of trouble
// are kept apart: a refused or missing destination throws ZRExportError, whereas a failed copy or
// zip ends up in the report's failures. Name clashes run through many of the tests, as both
// documents share the export name dorvane-export.
class ZRExportRunTest : public ExportFixture
{
protected:
    ZRExportRunTest()
    {
        // The page counts 3 and 2 matter to the duplex test, which needs one odd document.
        first = receipt("10", nullptr);
        attachPdf(first, 3);
        second = receipt("20", nullptr);
        attachPdf(second, 2);
    }

    // The order is fixed and decides the names: first gets the plain one, second the numbered one.
    // Options must be set before the call.
    ZRExportReport exportTo(const QString &destination, bool zip = false)
    {
        return exporter.exportPositions({first, second}, destination, zip);
    }

    // Every file below the folder, relative, sorted.
    QStringList filesBelow(const QString &folder) const
    {
        QStringList found;
        // Hidden files are included so that leftovers of a run show up too. Folders are not
        // listed, so an empty one goes unnoticed.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(folder).relativeFilePath(it.next()));
        // The iterator promises no order. Sorting goes by character code, where a space comes
        // before a dot or slash, so "Export 2.csv" stands ahead of "Export.csv" in the expected
        // lists.
        found.sort();
        return found;
    }

    // Both are placeholders until the constructor body, which can use receipt() and attachPdf()
    // because the base fixture is built by then.
    DocumentSchema first{nullptr};
    DocumentSchema second{nullptr};
};

// The JSON names the stored files of the library exported, also while no library is the open one.
TEST_F(ZRExportRunTest, TheJsonNamesTheFilesOfTheExportedLibraryWhicheverIsOpen)
{
    local().setLExportJSON(true);
    // From here on the exporter cannot lean on an open library; the paths have to come from the
    // library it exports.
    zqSetTestOpenLibrary(nullptr);
    const ZRExportReport report = exportTo(path(u"Export.json"_s));
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(readAll(path(u"Export.json"_s)));
    ASSERT_TRUE(parsed && parsed->isArray());
    ASSERT_EQ(parsed->array().size(), 2u);
    for (const ZqJsonValue &item : parsed->array()) {
        const ZqJsonValue *asset = item.find(u"asset"_s);
        ASSERT_TRUE(asset);
        EXPECT_TRUE(asset->value(u"path"_s).toString().startsWith(files->folder.path()))
            << asset->value(u"path"_s).toString().toStdString();
    }
}

TEST_F(ZRExportRunTest, PdfsOnlyGoNextToTheDestinationWithoutSubfolder)
{
    local().setLExportPDF(true);
    const ZRExportReport report = exportTo(path(u"Export.pdf"_s));
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    // With PDFs as the only format there is no Documents folder. The destination gives just the
    // place, while the files take their names from the documents.
    EXPECT_EQ(filesBelow(out.path()), (QStringList{u"dorvane-export 1.pdf"_s, u"dorvane-export.pdf"_s}));
}

TEST_F(ZRExportRunTest, OtherFormatsPutPdfsIntoTheirFolderAndNothingIsOverwritten)
{
    local().setLExportPDF(true);
    local().setLExportCSV(true);
    QFile existing(path(u"Export.csv"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    const ZRExportReport report = exportTo(path(u"Export.csv"_s));
    EXPECT_TRUE(report.succeeded());
    // Two ways of numbering meet here: the second PDF of the batch gets 1, while the table that
    // clashes with a file on disk gets 2.
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{u"Documents/dorvane-export 1.pdf"_s,
                           u"Documents/dorvane-export.pdf"_s,
                           u"Export 2.csv"_s,
                           u"Export.csv"_s}));
    EXPECT_EQ(readAll(path(u"Export.csv"_s)), "keep");
    EXPECT_TRUE(report.writtenItems.contains(path(u"Export 2.csv"_s)));
}

TEST_F(ZRExportRunTest, FolderModeNeverTrashesAnExistingFolder)
{
    local().setLExportCreateFolder(true);
    local().setLExportCSV(true);
    local().setLExportXLS(true);
    ASSERT_TRUE(QDir(out.path()).mkpath(u"Q1"_s));
    QFile old(path(u"Q1/old.txt"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const ZRExportReport report = exportTo(path(u"Q1"_s));
    EXPECT_TRUE(report.succeeded());
    // Only the folder takes the number; the files inside keep the base name Q1 of the requested
    // destination.
    EXPECT_EQ(filesBelow(out.path()), (QStringList{u"Q1 2/Q1.csv"_s, u"Q1 2/Q1.xlsx"_s, u"Q1/old.txt"_s}));
}

TEST_F(ZRExportRunTest, ZipHoldsTheFilesAtItsTopLevelAndReplacesNoArchive)
{
    local().setLExportCSV(true);
    local().setLExportPDF(true);
    QFile existing(path(u"Q1.zip"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const ZRExportReport report = exportTo(path(u"Q1.zip"_s), true);
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    EXPECT_EQ(report.writtenItems, QStringList{path(u"Q1 2.zip"_s)});
    // The table stands at the top and keeps the requested name Q1, although the archive itself
    // became Q1 2.zip. The Documents folder has an entry of its own.
    EXPECT_EQ(ZipReading::entryNames(path(u"Q1 2.zip"_s)),
              (QStringList{u"Documents/"_s,
                           u"Documents/dorvane-export 1.pdf"_s,
                           u"Documents/dorvane-export.pdf"_s,
                           u"Q1.csv"_s}));
    EXPECT_EQ(readAll(path(u"Q1.zip"_s)), QByteArray());
}

TEST_F(ZRExportRunTest, FailedZipKeepsTheExportFolder)
{
    local().setLExportCSV(true);
    // A regular file stands where the archive's parent folder would have to be, so creating the
    // zip fails whatever rights the test runs with.
    QFile notAFolder(path(u"file"_s));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const ZRExportReport report = exportTo(path(u"file/Q1.zip"_s), true);
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::zipWrite);
    // The finished files do not go down with the failed zip: the report names the folder that
    // still holds them.
    ASSERT_EQ(report.writtenItems.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(report.writtenItems[0]).filePath(u"Q1.csv"_s)));
    // The run has left this folder to its caller, so the test has to delete it.
    QDir(report.writtenItems[0]).removeRecursively();
}

TEST_F(ZRExportRunTest, ProtectedFoldersHomeAndRootAreRefused)
{
    local().setLExportCSV(true);
    // The list of library folders decides what is protected; the second destination shows that
    // subfolders count as well.
    library->folders = {path(u"Library.dorvane"_s)};
    ASSERT_TRUE(QDir(out.path()).mkpath(u"Library.dorvane/assets"_s));
    for (const QString &destination : {path(u"Library.dorvane/x.csv"_s),
                                       path(u"Library.dorvane/assets/x.csv"_s),
                                       QDir::home().filePath(u"x.csv"_s),
                                       u"/x.csv"_s}) {
        SCOPED_TRACE(destination.toStdString());
        try {
            exportTo(destination);
            // Non-fatal, so that the remaining destinations are still tried.
            ADD_FAILURE() << "not refused";
        } catch (const ZRExportError &error) {
            EXPECT_EQ(error.errorCase(), ZRExportError::Case::destinationRefused);
        }
    }
    EXPECT_EQ(filesBelow(path(u"Library.dorvane"_s)), QStringList());
    // The base name is remembered even though the export was refused; it is x for the four
    // destinations.
    EXPECT_EQ(local().lExportFileName(), u"x"_s);
}

TEST_F(ZRExportRunTest, MissingTargetFolderStopsBeforeWriting)
{
    local().setLExportCSV(true);
    try {
        // Here the problem arrives as an exception and there is no report, unlike the zip whose
        // parent is a file.
        exportTo(path(u"gone/Export.csv"_s));
        FAIL() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::targetFolderMissing);
    }
}

TEST_F(ZRExportRunTest, OriginalsWithTheSameNameAreNumberedFromTwo)
{
    local().setLExportOriginal(true);
    // The extension .png comes from the original, the rest of the name from the document, so
    // "scan" does not appear in the result.
    for (DocumentSchema *document : {&first, &second})
        document->zqSetAssetOriginalData("\x89PNG", u"scan.png"_s, u"image/png"_s);
    const ZRExportReport report = exportTo(path(u"Export"_s));
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{u"Originals/dorvane-export 2.png"_s, u"Originals/dorvane-export.png"_s}));
}

TEST_F(ZRExportRunTest, FailedCopiesAreReportedInOneSummary)
{
    local().setLExportOriginal(true);
    for (DocumentSchema *document : {&first, &second}) {
        document->zqSetAssetOriginalData("\x89PNG", u"scan.png"_s, u"image/png"_s);
        // The document still refers to its original, but the stored file is gone, so the copy has
        // no source.
        ASSERT_TRUE(QFile::remove(files->storedFilePath(*document->zqAssetOriginal())));
    }
    const ZRExportReport report = exportTo(path(u"Export"_s));
    // Two failed copies give one failure whose detail lists both names. Neither carries a number,
    // unlike after two successful copies.
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures[0].errorCase, ZRExportError::Case::copyFailed);
    EXPECT_EQ(report.failures[0].detail, u"dorvane-export.png, dorvane-export.png"_s);
    EXPECT_TRUE(report.summary().contains(u"dorvane-export.png"_s));
}

// A table of amounts in the library's currency with a foreign document that has no exchange rate yet
// exports that row empty: the summary says so instead of reporting plain success, and it counts the
// documents the DATEV package leaves out.
TEST_F(ZRExportRunTest, SummaryNamesUnconvertedAmountsAndDocumentsLeftOutOfDatev)
{
    local().setLExportCSV(true);
    local().setLExportDATEV(true);
    second.setCurrencyCode(u"USD"_s);
    // Amount and PDF are in order, so the missing date is the only reason to leave this receipt
    // out of DATEV. The dollar receipt stays in, which is why the count below is 1.
    DocumentSchema undated = receipt("30", nullptr);
    undated.setDate(QDateTime());
    attachPdf(undated, 1);
    const ZRExportReport report =
        exporter.exportPositions({first, second, undated}, path(u"Export.csv"_s), false);
    // Notices do not turn the run into a failure: succeeded() stays true while notices() has
    // something to say.
    EXPECT_TRUE(report.succeeded()) << report.summary().toStdString();
    EXPECT_EQ(report.unconvertedAmounts, 1);
    EXPECT_EQ(report.datevLeftOut, 1);
    const QStringList notices = report.notices();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[0].contains(u"1"_s) && notices[0].contains(u"“Currency”"_s))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[1].contains(u"DATEV"_s)) << notices[1].toStdString();

    // With the currency and the date put right, the same three documents must give no notice,
    // which shows that nothing else caused the two above.
    second.setCurrencyCode(u"EUR"_s);
    undated.setDate(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(exporter.exportPositions({first, second, undated}, path(u"Again.csv"_s), false).notices(),
              QStringList());
}

// The run numbers equal names for the files that carry them; a table without the file name column
// leaves the latest batch of names as it was.
TEST_F(ZRExportRunTest, TheBatchOfFileNamesIsMadeForTheFilesThatNameThem)
{
    // The filename column is what makes a table name the files; the first case below depends on
    // it.
    local().setZqExportColumns(ZqJsonParser::parse(QByteArray(R"([
        {"id": "filename", "title": "File", "hidden": false},
        {"id": "gross", "title": "Amount", "hidden": false}])")));

    // The order counts: the JSON case already replaces the columns and nothing puts them back, so
    // the case that needs the filename column must come first. JSON names the files even without
    // that column.
    const struct {
        const char *name;
        void (LocalSchema::*option)(bool);
        bool fileNameColumn;
        QByteArray secondName; // where the second document's name stands in the file
    } cases[] = {
        {"table with the column", &LocalSchema::setLExportCSV, true, "\"dorvane-export 1.pdf\";"},
        {"JSON", &LocalSchema::setLExportJSON, false, "\"exportFileName\":\"dorvane-export 1.pdf\""},
        {"table without the column", &LocalSchema::setLExportCSV, false, {}},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Options last from one pass to the next, so both are cleared before the case switches on
        // its own.
        local().setLExportCSV(false);
        local().setLExportJSON(false);
        (local().*c.option)(true);
        if (!c.fileNameColumn)
            local().setZqExportColumns(
                ZqJsonParser::parse(QByteArray(R"([{"id": "gross", "title": "Amount", "hidden": false}])")));
        // An earlier batch that named them the other way round.
        DocumentSchema::uniquePromisedFileNames({second, first}, false);
        // The destination has no extension, so the file is later opened by the path that the
        // report gives.
        const QString destination = path(QString::fromLatin1(c.name));
        const ZRExportReport report = exporter.exportPositions({first, second}, destination, false);
        ASSERT_TRUE(report.succeeded()) << report.summary().toStdString();
        ASSERT_EQ(report.writtenItems.size(), 1);
        if (!c.secondName.isEmpty()) {
            EXPECT_TRUE(readAll(report.writtenItems[0]).contains(c.secondName));
        }
        // The earlier batch gave first the number 1. A run that names the files makes a new batch
        // with first in front, which gives it the plain name; a run that does not leaves the 1 in
        // place.
        EXPECT_EQ(first.promisedFileName(),
                  c.secondName.isEmpty() ? u"dorvane-export 1.pdf"_s : u"dorvane-export.pdf"_s);
    }
}

TEST_F(ZRExportRunTest, CombinedPdfPadsOddDocumentsWithDuplex)
{
    local().setLExportPDF(true);
    // Mode 1 puts both documents into a single file, which takes the destination's name.
    local().setLExportPDFMode(1);
    local().setLExportPDFDuplex(true);
    const ZRExportReport report = exportTo(path(u"All.pdf"_s));
    EXPECT_TRUE(report.succeeded());
    // 3 pages and a blank one, then 2 pages, make 6; without the padding it would be 5.
    EXPECT_EQ(PdfDocument(path(u"All.pdf"_s)).pageCount(), 6);
}

TEST_F(ZRExportRunTest, ProgressIsReportedAndCancelStopsTheRun)
{
    local().setLExportCSV(true);
    local().setLExportXLS(true);
    std::atomic<bool> cancel = false;
    QList<qsizetype> steps;
    const ZRExportReport report = exporter.exportPositions(
        {first, second},
        path(u"Export.csv"_s),
        false,
        [&](qsizetype done, qsizetype total) {
            steps.append(done);
            // Two documents in two formats make four steps.
            EXPECT_EQ(total, 4);
            // The first call already asks for the stop. The test checks only the first step, so
            // the run is free to report more before it looks at the flag.
            cancel = true;
        },
        &cancel);
    // Cancelling is not an error: the call returns a report that says so and does not throw.
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(steps.first(), 1);
    EXPECT_EQ(filesBelow(out.path()), QStringList()); // the cancelled workbook leaves nothing
}

} // namespace
