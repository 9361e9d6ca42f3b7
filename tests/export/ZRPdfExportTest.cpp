// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRPdfExport.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZRTemplateServices.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfOverlay.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfTextLayer.h"
#include "support/MinimalPdf.h"
#include "support/PdfTextOf.h"

#include <QPageSize>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the PDF export from page geometry to finished files: stored attachments or placeholder
// pages go in, corner texts are laid over them, and the result is reopened to count pages and read
// its text layer. Most tests go through exported(), which writes one file and opens it again.
// Coordinates are PDF points with the origin at the bottom left, so a larger y is higher on the
// page. This size is A4 rounded to whole points.
const QSizeF a4(595, 842);

class ZRPdfExportTest : public ExportFixture
{
protected:
    // The corner texts are templates, so the services that evaluate them are installed before a
    // test body runs.
    ZRPdfExportTest() { zqInstallTemplateServices({}); }

    // The evaluator is set on DocumentSchema itself and would outlive the fixture, so it is
    // cleared for the tests that follow.
    ~ZRPdfExportTest() override { DocumentSchema::setPromisedFileNameEvaluator({}); }

    ZRPdfCornerTemplates defaults() const
    {
        // The order is positional: top left, top right, bottom left, bottom right. Swapping two
        // entries still compiles but moves the texts to other corners.
        return {zqTemplateOrDefault(defaultTemplatePDFTopLeft(), defaultTemplatePDFTopLeft),
                zqTemplateOrDefault(defaultTemplatePDFTopRight(), defaultTemplatePDFTopRight),
                zqTemplateOrDefault(defaultTemplatePDFBottomLeft(), defaultTemplatePDFBottomLeft),
                zqTemplateOrDefault(defaultTemplatePDFBottomRight(), defaultTemplatePDFBottomRight)};
    }

    std::unique_ptr<PdfDocument> exported(const QList<DocumentSchema> &documents,
                                          bool duplex,
                                          bool numbers,
                                          bool placeholder,
                                          const ZRPdfCornerTemplates &corners)
    {
        const QString file = path(u"out.pdf"_s);
        // The path is the same for repeated calls within a test, so an earlier result is removed
        // first and cannot be mistaken for the new one.
        QFile::remove(file);
        ZRPdfExport::pdfForPositions(documents, duplex, numbers, placeholder, file, corners, a4);
        return std::make_unique<PdfDocument>(file);
    }

    // The line whose text contains the needle, or an empty line.
    static PdfTextLine lineWith(const PdfTextLayer &layer, const QString &needle)
    {
        for (const PdfTextLine &line : layer.lines())
            if (line.text.contains(needle))
                return line;
        // Callers detect a missing line by its empty text.
        return {};
    }
};

TEST_F(ZRPdfExportTest, A4Geometry)
{
    const QRectF content = ZRPdfExport::contentRect(a4);
    EXPECT_DOUBLE_EQ(content.x(), 56.7);
    EXPECT_DOUBLE_EQ(content.y(), 42.525);
    // The content ends at x = 56.7 + 509.95 = 566.65, which leaves 28.35 on the right, half of the
    // left margin. Vertically 42.525 + 756.95 = 799.475 leaves the same 42.525 above as below.
    EXPECT_NEAR(content.width(), 509.95, 1e-9);
    EXPECT_NEAR(content.height(), 756.95, 1e-9);
    // The top box starts exactly where the content ends. The bottom box reaches from 18.525 to
    // 38.525, which is 4 points below the content.
    EXPECT_NEAR(ZRPdfExport::topCornerBox(content).y(), 799.475, 1e-9);
    EXPECT_NEAR(ZRPdfExport::bottomCornerBox(content).y(), 18.525, 1e-9);
    EXPECT_NEAR(ZRPdfExport::bottomCornerBox(content).height(), 20, 1e-9);
}

TEST_F(ZRPdfExportTest, DuplexPadsOddDocumentsWithEmptyPages)
{
    DocumentSchema three = receipt("1", nullptr);
    attachPdf(three, 3);
    DocumentSchema two = receipt("2", nullptr);
    attachPdf(two, 2);
    std::unique_ptr<PdfDocument> pdf = exported({three, two}, true, true, false, defaults());
    // Three pages are padded to four, and the two-page document needs no padding: 4 + 2 = 6.
    // Without duplex the sum is 3 + 2 = 5.
    ASSERT_EQ(pdf->pageCount(), 6);
    EXPECT_TRUE(pdf->page(3)->textLayer().text().trimmed().isEmpty()); // the pad page has no corners
    // Index 2 is the last real page of the first document. Its text shows that the corners were
    // switched on, so the blank page after it is blank for being a pad.
    EXPECT_FALSE(pdf->page(2)->textLayer().text().trimmed().isEmpty());
    EXPECT_EQ(exported({three, two}, false, true, false, defaults())->pageCount(), 5);
    EXPECT_EQ(pdf->page(0)->mediaBox(), QRectF(0, 0, 595, 842));
}

TEST_F(ZRPdfExportTest, PlaceholderPageShowsTheCornersWhereTheyBelong)
{
    DocumentSchema document = receipt("119", "19");
    document.setName(u"RE-42"_s);
    document.setTitle(u"Fuel"_s);
    // The document has no attachment, so its single page exists because the placeholder argument
    // is true.
    std::unique_ptr<PdfDocument> pdf = exported({document}, false, true, true, defaults());
    ASSERT_EQ(pdf->pageCount(), 1);
    const PdfTextLayer layer = pdf->page(0)->textLayer();
    const PdfTextLine reference = lineWith(layer, u"RE-42"_s);
    ASSERT_FALSE(reference.text.isEmpty()) << layer.text().toStdString();
    EXPECT_NEAR(reference.bounds.left(), 56.7, 1.5);
    // QRectF calls y + height the bottom, which is the upper edge in PDF coordinates. The two
    // checks together say that the line overlaps the box from 799.475 to 819.475.
    EXPECT_GT(reference.bounds.bottom(), 799.475);
    EXPECT_LT(reference.bounds.top(), 819.475 + 0.5);
    const PdfTextLine date = lineWith(layer, u"2024-03-05"_s);
    ASSERT_FALSE(date.text.isEmpty()) << layer.text().toStdString();
    // The right corner is aligned by its end, so the date is measured at the right edge of the
    // content, 566.65.
    EXPECT_NEAR(date.bounds.right(), 56.7 + 509.95, 1.5);
    const PdfTextLine title = lineWith(layer, u"Fuel"_s);
    ASSERT_FALSE(title.text.isEmpty());
    EXPECT_GT(title.bounds.y(), 18.525 - 0.5);
    EXPECT_LT(title.bounds.y() + title.bounds.height(), 38.525 + 0.5);
    EXPECT_NEAR(title.bounds.left(), 56.7, 1.5);
    EXPECT_FALSE(lineWith(layer, u"119"_s).text.isEmpty()) << layer.text().toStdString();
}

// A scan stored with its recognised words as an invisible layer keeps that layer on the formatted page,
// and the page gets its corner lines too.
TEST_F(ZRPdfExportTest, AScansTextLayerAndTheCornerLinesBothReachTheFormattedPage)
{
    std::unique_ptr<PdfDocument> scan =
        std::make_unique<PdfDocument>(MinimalPdf::build({MinimalPdf::Page{}}));
    // The page itself is blank, so the words found later can come from this overlay alone.
    PdfOverlay words;
    words.invisibleText(u"KEDAI MAJU SDN BHD"_s, QRectF(72, 700, 200, 14));
    words.invisibleText(u"TOTAL RM 7.00"_s, QRectF(72, 600, 120, 12));
    scan->page(0)->setOverlay(words);
    DocumentSchema document = receipt("7", nullptr);
    document.setName(u"RE-77"_s);
    document.zqSetAssetData(scan->dataRepresentation(), u"Scan"_s, u"application/pdf"_s);
    // Confirms that the words survived saving before the export runs, so that a failure further
    // down points to the export.
    ASSERT_TRUE(pdfTextOf(*document.zqAssetData()).contains(u"TOTAL RM 7.00"_s));

    std::unique_ptr<PdfDocument> pdf = exported({document}, false, true, false, defaults());
    ASSERT_EQ(pdf->pageCount(), 1);
    const PdfTextLayer layer = pdf->page(0)->textLayer();
    EXPECT_TRUE(layer.text().contains(u"KEDAI MAJU SDN BHD"_s)) << layer.text().toStdString();
    EXPECT_TRUE(layer.text().contains(u"TOTAL RM 7.00"_s)) << layer.text().toStdString();
    EXPECT_FALSE(lineWith(layer, u"RE-77"_s).text.isEmpty()) << layer.text().toStdString();
    EXPECT_FALSE(lineWith(layer, u"2024-03-05"_s).text.isEmpty()) << layer.text().toStdString();
}

TEST_F(ZRPdfExportTest, WithoutNumbersNoTextAndNoPlaceholderNoPage)
{
    DocumentSchema document = receipt("1", nullptr);
    document.setName(u"RE-42"_s);
    // With numbers off the placeholder page is still made, but the reference set above does not
    // appear on it.
    std::unique_ptr<PdfDocument> pdf = exported({document}, false, false, true, defaults());
    ASSERT_EQ(pdf->pageCount(), 1);
    EXPECT_TRUE(pdf->page(0)->textLayer().text().trimmed().isEmpty());
    // Without an attachment and without a placeholder the document contributes no page.
    EXPECT_EQ(exported({document}, false, true, false, defaults())->pageCount(), 0);
}

TEST_F(ZRPdfExportTest, EmptyCornerTemplatesLeaveTheirCornerEmpty)
{
    DocumentSchema document = receipt("1", nullptr);
    document.setName(u"RE-42"_s);
    ZRPdfCornerTemplates corners = defaults();
    // The template is cleared after defaults() has filled it. The export must leave that corner
    // empty instead of falling back to the default, while the date on the right stays.
    corners.topLeft.clear();
    const PdfTextLayer layer = exported({document}, false, true, true, corners)->page(0)->textLayer();
    EXPECT_TRUE(lineWith(layer, u"RE-42"_s).text.isEmpty());
    EXPECT_FALSE(lineWith(layer, u"2024-03-05"_s).text.isEmpty());
}

TEST_F(ZRPdfExportTest, JoiningSkipsItemsThatAreNoPdf)
{
    QList<MinimalPdf::Page> one(1);
    QList<MinimalPdf::Page> three(3);
    const QString file = path(u"joined.pdf"_s);
    // With duplex on, three pages become four, the unreadable item counts for nothing, and the
    // last single page is padded to two: 4 + 2 = 6.
    ZRPdfExport::writeJoinedPDF(file, {MinimalPdf::build(three), "not a pdf", MinimalPdf::build(one)}, true);
    EXPECT_EQ(PdfDocument(file).pageCount(), 6);
    const QString plain = path(u"plain.pdf"_s);
    ZRPdfExport::writeJoinedPDF(plain, {MinimalPdf::build(three), MinimalPdf::build(one)}, false);
    EXPECT_EQ(PdfDocument(plain).pageCount(), 4);
}

TEST_F(ZRPdfExportTest, JoiningNothingReadableFailsAndWritesNothing)
{
    const QString file = path(u"none.pdf"_s);
    try {
        ZRPdfExport::writeJoinedPDF(file, {"x", QByteArray()}, false);
        // FAIL ends the test function without throwing, so the handler below sees errors of the
        // export alone.
        FAIL() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::pdfWrite);
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ZRPdfExportTest, PlaceholderFileIsOnePageAndNeverReplacesAFile)
{
    const QString file = path(u"blank.pdf"_s);
    ZRPdfExport::exportPlaceholderPDF(file);
    EXPECT_EQ(PdfDocument(file).pageCount(), 1);
    // The second call meets the file written by the first and has to refuse it.
    EXPECT_THROW(ZRPdfExport::exportPlaceholderPDF(file), ZRExportError);
}

TEST_F(ZRPdfExportTest, LocalePaperSize)
{
    {
        // The inner block ends this scope before the German one begins, so the two locales do not
        // overlap.
        LocaleScope us{QLocale(QLocale::English, QLocale::UnitedStates)};
        EXPECT_EQ(ZRPdfExport::localePageSize(), QSizeF(612, 792));
    }
    LocaleScope germany{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(ZRPdfExport::localePageSize(), QSizeF(595, 842));
}

} // namespace

// A cancelled run stops before its next document and leaves no file behind.
TEST_F(ZRPdfExportTest, ACancelledRunWritesNothing)
{
    DocumentSchema document = receipt("1", nullptr);
    attachPdf(document, 2);
    const QString file = path(u"cancelled.pdf"_s);
    // The flag is set before the call, so the run stops before its first document.
    const std::atomic<bool> cancel = true;
    try {
        ZRPdfExport::pdfForPositions({document}, false, true, true, file, defaults(), a4, &cancel);
        // Unlike FAIL this does not return, so the check for a leftover file still runs.
        ADD_FAILURE() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::cancelled);
    }
    EXPECT_FALSE(QFile::exists(file));
}
