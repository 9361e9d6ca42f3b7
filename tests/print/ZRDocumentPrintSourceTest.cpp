// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRDocumentPrintSource.h"

#include "export/ExportTestSupport.h"
#include "export/ZRTemplateServices.h"
#include "platform/pdf/PdfDocument.h"
#include "print/ZRPrintTempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class ZRDocumentPrintSourceTest : public ExportFixture
{
protected:
    // The test framework builds a new fixture for each test, so the template services are
    // installed again before every test body.
    ZRDocumentPrintSourceTest() { zqInstallTemplateServices({}); }

    // Zero pages gives a document without an attached file, the case in which the joined and the
    // formatted print differ.
    DocumentSchema withPages(int pages)
    {
        DocumentSchema made = receipt("1.00", nullptr);
        if (pages > 0)
            attachPdf(made, pages);
        return made;
    }

    // A source carries its PDF either as a file or as bytes. An empty path means that the bytes in
    // data are to be used.
    static int pagesOf(const ZRDocumentPrintSource &source)
    {
        return source.path.isEmpty() ? PdfDocument(source.data).pageCount()
                                     : PdfDocument(source.path).pageCount();
    }

    // Each test gets a new folder, so a test can take any entry in it as its own doing.
    ZRPrintTempFolder folder;
};

TEST_F(ZRDocumentPrintSourceTest, JoinedDuplexPrintGivesEveryDocumentAnEvenPageCount)
{
    struct Case {
        bool duplex;
        int pages;
    };

    // For duplex, documents with an odd page count are filled up so that the next one starts on a
    // new sheet: 1, 2 and 3 pages become 2, 2 and 4. Single-sided printing keeps the 6 pages as
    // they are.
    for (const Case &c : {Case{true, 2 + 2 + 4}, Case{false, 1 + 2 + 3}}) {
        SCOPED_TRACE(c.duplex);
        const std::optional<ZRDocumentPrintSource> source =
            ZRDocumentPrintSource::prepare({withPages(1), withPages(2), withPages(3)},
                                           false,
                                           c.duplex,
                                           &exporter,
                                           folder);
        ASSERT_TRUE(source.has_value());
        // Several documents have to be merged, and the result goes into the temporary folder. The
        // folder must therefore outlive the source.
        EXPECT_TRUE(source->path.startsWith(folder.path() + u'/'));
        EXPECT_TRUE(source->fitToPaper);
        EXPECT_EQ(pagesOf(*source), c.pages);
    }
}

TEST_F(ZRDocumentPrintSourceTest, OneDocumentPrintsItsOwnPdfWithoutATemporaryFile)
{
    const std::optional<ZRDocumentPrintSource> source =
        ZRDocumentPrintSource::prepare({withPages(2)}, false, false, &exporter, folder);
    ASSERT_TRUE(source.has_value());
    EXPECT_TRUE(source->path.isEmpty());
    EXPECT_EQ(pagesOf(*source), 2);
    // The bytes of a single document can be printed directly, so nothing may be written to disk.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ZRDocumentPrintSourceTest, JoinedPrintLeavesOutDocumentsWithoutFileFormattedGivesThemAPlaceholder)
{
    const QList<DocumentSchema> documents{withPages(1), withPages(0)};
    const std::optional<ZRDocumentPrintSource> joined =
        ZRDocumentPrintSource::prepare(documents, false, false, &exporter, folder);
    ASSERT_TRUE(joined.has_value());
    // The document without a file adds no page and does not make the whole print fail.
    EXPECT_EQ(pagesOf(*joined), 1);

    const std::optional<ZRDocumentPrintSource> formatted =
        ZRDocumentPrintSource::prepare(documents, true, false, &exporter, folder);
    ASSERT_TRUE(formatted.has_value());
    // The formatted print is not scaled to the paper, unlike the joined PDFs.
    EXPECT_FALSE(formatted->fitToPaper);
    // The title is the same in both modes, even though the joined print leaves one of the
    // documents out.
    EXPECT_EQ(formatted->jobTitle, joined->jobTitle);
    EXPECT_EQ(pagesOf(*formatted), 2);
}

TEST_F(ZRDocumentPrintSourceTest, NothingToPrint)
{
    // No documents, one without a file, and several without files must all give an empty optional,
    // not a PDF without pages. The last case also asks for duplex, so filling up pages must not
    // create something to print.
    EXPECT_FALSE(ZRDocumentPrintSource::prepare({}, false, false, &exporter, folder).has_value());
    EXPECT_FALSE(ZRDocumentPrintSource::prepare({withPages(0)}, false, false, &exporter, folder).has_value());
    EXPECT_FALSE(ZRDocumentPrintSource::prepare({withPages(0), withPages(0)}, false, true, &exporter, folder)
                     .has_value());
}

} // namespace
