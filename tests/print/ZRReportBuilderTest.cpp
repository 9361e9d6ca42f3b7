// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportBuilder.h"

#include "export/ExportTestSupport.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRPrintTempFolder.h"
#include "print/ZRReportOutput.h"
#include "support/PdfTextOf.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// By default a column is visible and flexible, so the lists below name only the exceptions.
ColumnConfig column(const char *id, const char *title, bool hidden = false, bool fixed = false)
{
    ColumnConfig config;
    config.id = QString::fromLatin1(id);
    config.title = QString::fromLatin1(title);
    config.hidden = hidden;
    config.fixed = fixed;
    return config;
}

class ZRReportBuilderTest : public ExportFixture
{
protected:
    // The set holds a hidden column, a fixed one and several flexible ones, so that a single
    // report covers the different kinds.
    QList<ColumnConfig> columns{column("title", "Title"),
                                column("paid", "Paid", false, true),
                                column("note", "Note", true),
                                column("exchangeRate", "Rate"),
                                column("taxNorm", "Tax"),
                                column("netNorm", "Net"),
                                column("amount", "Amount")};
    // The paper is set here instead of using the default, so page sizes and breaks do not depend
    // on the machine.
    QPPrintPaper paper = [] {
        QPPrintPaper a4;
        a4.setSize(QSizeF(595, 842));
        return a4;
    }();

    std::shared_ptr<ZRPrintDocumentSectionDefault> build(const QList<DocumentSchema> &documents,
                                                         const ZRReportOptions &options)
    {
        return ZRReportBuilder::section(documents, columns, options, {}, paper);
    }

    // The report as a PDF file, with the attachments behind it.
    QByteArray written(const std::shared_ptr<ZRPrintDocumentSectionDefault> &section,
                       const QList<QByteArray> &attachments = {})
    {
        // Rendering has to come before writing, because a document without pages cannot be
        // written. The folder lives until the report has been written.
        QPPrintDocument document;
        document.setSections({section});
        document.render();
        const QString file = path(u"report.pdf"_s);
        ZRPrintTempFolder folder;
        ZRReportOutput::write(document, file, attachments, folder);
        return readAll(file);
    }
};

TEST_F(ZRReportBuilderTest, VisibleColumnsOnlyWithFixedWidthsAndTheReportMargins)
{
    const auto section = build({receipt("119.00", "19.00")}, {});
    QStringList ids;
    for (const QPPrintColumn &printed : section->columns())
        ids.append(printed.identifier);
    // The printed order is the order of the configuration, with the hidden note column left out.
    EXPECT_EQ(
        ids,
        (QStringList{u"title"_s, u"paid"_s, u"exchangeRate"_s, u"taxNorm"_s, u"netNorm"_s, u"amount"_s}));
    EXPECT_FALSE(section->headers.contains(u"note"_s));
    EXPECT_EQ(section->headers.value(u"type"_s), u"header"_s);
    // The paid column stays empty: it keeps room for its header only, and the title takes the rest.
    EXPECT_GE(section->columns()[1].width, 24);
    EXPECT_LT(section->columns()[1].width, 40);
    // Width 0 keeps the title flexible. Its real width is known only after the section's columns
    // have been laid out.
    EXPECT_EQ(section->columns()[0].width, 0);
    // Reports use wider cell margins than the 2 points a section gives its columns by default.
    EXPECT_EQ(section->columns()[0].margins, QPPrintMargins::margins(5));
    EXPECT_EQ(section->pageMargins, QPPrintMargins::marginsWithTop(20, 20, 40, 40));
    EXPECT_EQ(section->pageSize, QSizeF(595, 842));
    EXPECT_EQ(build({}, {.showLandscape = true})->pageSize, QSizeF(842, 595));
}

// Fixed columns never grow past their width, shrink to their widest text, and so leave the title, contact
// and note the room that empty columns held.
TEST_F(ZRReportBuilderTest, FixedColumnsShrinkToTheirTextAndLeaveTheRestToTheFlexibleOnes)
{
    // One flexible title stands against eight fixed columns: the seven from the loop and the
    // amount. The document fills the amount, while the tested column right after the title stays
    // empty.
    QList<ColumnConfig> wide{column("title", "Title")};
    for (const char *id :
         {"paid", "exchangeRate", "exchangeRateDate", "reference", "currency", "credit", "tags"})
        wide.append(column(id, "X", false, true));
    wide.append(column("amount", "Amount in EUR", false, true));
    DocumentSchema document = receipt("1234567.89", nullptr);
    document.setTitle(u"Office chairs for the new meeting room, delivered and assembled"_s);
    const auto section = ZRReportBuilder::section({document}, wide, {}, {}, paper);
    const QPPrintColumns laidOut = qpSetupColumns(section->columns(), 555);
    double fixedSum = 0;
    // The loop starts at 1 because the title at index 0 is the flexible column and may grow past
    // the fixed width.
    for (qsizetype i = 1; i < laidOut.size(); ++i) {
        EXPECT_LE(laidOut[i].width, ZRReportBuilder::fixedColumnWidth) << laidOut[i].identifier.toStdString();
        fixedSum += laidOut[i].width;
    }
    EXPECT_LT(laidOut[1].width, 40) << "an empty column keeps its header's room";
    EXPECT_GT(laidOut.last().width, 40) << "the amount keeps room for its text";
    // If the eight fixed columns kept their full width, the title would get 555 less eight times
    // that width. Shrinking them must win it more than 100 points.
    EXPECT_GT(laidOut[0].width, 555 - 8 * ZRReportBuilder::fixedColumnWidth + 100);
    // The title takes up exactly what the others leave, so the widths together fill the line
    // again.
    EXPECT_NEAR(laidOut[0].width + fixedSum, 555, 1);
}

TEST_F(ZRReportBuilderTest, CellsBecomeTexts)
{
    DocumentSchema foreign = receipt("1234.5", nullptr);
    foreign.setCurrencyCode(u"USD"_s);
    foreign.setExchangeRate(Decimal::fromString(u"1.0825"_s));
    foreign.setZqPaymentDate(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    const QVariantMap row = build({foreign}, {})->values.first();
    // Exchange rates are written with five decimals, so 1.0825 gets a trailing zero.
    EXPECT_EQ(row.value(u"exchangeRate"_s), u"1.08250"_s);
    // The expected text is made with the same locale as the test runs in, so the check holds on
    // machines with other date formats.
    EXPECT_EQ(row.value(u"paid"_s), QLocale().toString(QDate(2024, 3, 7), QLocale::ShortFormat));
    EXPECT_FALSE(row.contains(u"note"_s));
}

TEST_F(ZRReportBuilderTest, SumsAreSignedWhateverTheRowsShow)
{
    // The net values are 119.00 - 19.00 = 100.00 and 11.90 - 1.90 = 10.00. The sums are thus
    // 110.00 net, 20.90 tax and 130.90 gross, each with a minus.
    const auto section = build({receipt("119.00", "19.00"), receipt("11.90", "1.90")}, {.showSum = true});
    ASSERT_EQ(section->values.size(), 3);
    // The row shows its amount without a sign, so the sums cannot be taken from the texts in the
    // rows.
    EXPECT_EQ(section->values[0].value(u"amount"_s), u"119.00"_s);
    const QVariantMap &summary = section->values.last();
    EXPECT_TRUE(ZRPrintDocumentSectionDefault::isSummary(summary));
    EXPECT_EQ(summary.value(u"taxNorm"_s), u"-20.90"_s);
    EXPECT_EQ(summary.value(u"netNorm"_s), u"-110.00"_s);
    EXPECT_EQ(summary.value(u"amount"_s), u"-130.90"_s);
    // The four entries are the summary flag and the three sums. Other columns, such as the
    // exchange rate, are not added up.
    EXPECT_EQ(summary.size(), 4);
}

TEST_F(ZRReportBuilderTest, NoDocumentsGiveNoPagesOrOnePageOfZeroSums)
{
    QPPrintDocument document;
    document.setSections({build({}, {})});
    document.render();
    // The header alone is no reason for a page: a section needs at least one value row.
    EXPECT_FALSE(document.hasPages());

    const auto summed = build({}, {.showSum = true});
    // The same document is used again, and rendering must replace the earlier result and not add
    // to it.
    document.setSections({summed});
    document.render();
    ASSERT_EQ(document.pages().size(), 1);
    // The two rows are the header and the summary, which is built even when there is nothing to
    // add up.
    EXPECT_EQ(document.pages().first().rows.size(), 2);
    // A sum of zero carries no minus sign.
    EXPECT_EQ(summed->values.first().value(u"amount"_s), u"0.00"_s);
}

TEST_F(ZRReportBuilderTest, SavedReportHasTitleOncePageNumbersAndSums)
{
    // With 120 rows the report needs more than one page. The sums are 120 * 11.90 = 1,428.00
    // gross, 120 * 1.90 = 228.00 tax and 1,200.00 net.
    QList<DocumentSchema> documents;
    for (int i = 0; i < 120; ++i)
        documents.append(receipt("11.90", "1.90"));
    const QByteArray pdf =
        written(build(documents, {.titleString = u"Receipts of March"_s, .showSum = true}));
    PdfDocument document(pdf);
    ASSERT_GE(document.pageCount(), 2);
    for (int i = 0; i < document.pageCount(); ++i) {
        SCOPED_TRACE(i);
        const QString text = document.page(i)->textLayer().text();
        EXPECT_EQ(text.contains(u"Receipts of March"_s), i == 0);
        EXPECT_TRUE(text.contains(u"Page %1"_s.arg(i + 1)));
        // The column title must be found on every page, which shows that the header row is
        // repeated.
        EXPECT_TRUE(text.contains(u"Amount"_s));
    }
    // The summary is the last row of the report, so the sums are looked for on the last page.
    const QString last = document.page(document.pageCount() - 1)->textLayer().text();
    EXPECT_TRUE(last.contains(u"-1,428.00"_s));
    EXPECT_TRUE(last.contains(u"-228.00"_s));
    EXPECT_TRUE(last.contains(u"-1,200.00"_s));
}

TEST_F(ZRReportBuilderTest, SavedReportPaintsZebraRows)
{
    const auto section = build({receipt("1.00", nullptr), receipt("2.00", nullptr)}, {});
    // This first rendering serves only to learn where the rows are. The helper renders the same
    // section again, and the positions agree because section and paper are unchanged.
    QPPrintDocument document;
    document.setSections({section});
    document.render();
    const QList<QPPrintRow> &rows = document.pages().first().rows;
    ASSERT_EQ(rows.size(), 3);
    const QByteArray pdf = written(section);
    PdfDocument read(pdf);
    // At 595 by 842 pixels one pixel is one point, so row frames can be used as pixel positions
    // without scaling.
    const QImage image = read.page(0)->render(QSize(595, 842));
    // Sampled at the rows' left edge, inside the cell margin where no text is drawn.
    const auto greyAt = [&image](const QPPrintRow &row) {
        return qGray(image.pixel(int(row.frame.left() + 2), int(row.frame.center().y())));
    };
    // The greys are 0.9 * 255 = 229.5 and 0.98 * 255 = 249.9. The header has no background and
    // shows the white of the paper.
    EXPECT_NEAR(greyAt(rows[1]), 230, 3);
    EXPECT_NEAR(greyAt(rows[2]), 250, 3);
    EXPECT_GT(greyAt(rows[0]), 252);
}

TEST_F(ZRReportBuilderTest, LandscapeReportWithAttachmentsAppended)
{
    DocumentSchema twoPages = receipt("5.00", nullptr);
    attachPdf(twoPages, 2);
    DocumentSchema onePage = receipt("6.00", nullptr);
    attachPdf(onePage, 1);
    const QList<DocumentSchema> documents{twoPages, receipt("7.00", nullptr), onePage};
    ZRPrintTempFolder folder;
    // The result is kept in a variable because the next line only refers to its list.
    const ZRReportOutput::Attachments stored = ZRReportOutput::storedAttachments(documents, nullptr);
    const QList<QByteArray> &attachments = stored.items;
    EXPECT_EQ(attachments.size(), 2);
    // The receipt in the middle never had a file. It is skipped and does not count as missing.
    EXPECT_EQ(stored.missing, 0);
    PdfDocument pdf(written(build(documents, {.showLandscape = true}), attachments));
    // One report page is followed by the two pages and the one page of the attachments.
    ASSERT_EQ(pdf.pageCount(), 1 + 2 + 1);
    const QRectF box = pdf.page(0)->mediaBox();
    // As a landscape page may be stored turned, the sides of the box are swapped before they are
    // compared.
    const bool turned = pdf.page(0)->rotation() % 180 != 0;
    EXPECT_NEAR(turned ? box.height() : box.width(), 842, 0.5);
    EXPECT_NEAR(turned ? box.width() : box.height(), 595, 0.5);
}

TEST_F(ZRReportBuilderTest, ReportFilesGoIntoAPrivateFolderThatIsRemovedAfterwards)
{
    // The path is kept outside the block so that it can still be checked once the folder object is
    // gone.
    QString folderPath;
    {
        ZRPrintTempFolder folder;
        folderPath = folder.path();
        EXPECT_EQ(QFileInfo(folderPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        // The folder must also be removed when it holds a file. The file object is declared after
        // the folder and so is destroyed first, which closes the file before the folder is
        // deleted.
        QFile file(folder.newPdfPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

} // namespace
