// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfDocument.h"

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPage.h"
#include "support/MinimalPdf.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// Builds small PDFs in memory, opens them with PdfDocument and checks what can be read, refused,
// edited and written again. Many tests follow one path: MinimalPdf makes the bytes, a text
// replacement may damage them, the document is parsed, and dataRepresentation is opened once more
// to see what really reached the output. The replacements depend on the exact spelling MinimalPdf
// writes, since replacing text that is not found changes nothing. Pages are shared objects that
// belong to one document at a time, and inserting or removing them changes their owner and index.
// Hostile and damaged input must end in a PdfError of the right case or in a usable document.
QByteArray twoPagePdf()
{
    MinimalPdf::Page first;
    first.content = MinimalPdf::text(100, 700, 12, "First");
    MinimalPdf::Page second;
    second.content = MinimalPdf::text(100, 700, 12, "Second");
    return MinimalPdf::build({first, second}, {{"Author", "Ann Example"}, {"Creator", "Writer 2"}});
}

QString fixture(const char *name)
{
    // DK_FIXTURES_DIR has to be a string literal, because it is joined to "/pdf/" at compile time.
    // The result is a QString, which makes PdfDocument open a file; a QByteArray would be taken as
    // the PDF's own bytes.
    return QStringLiteral(DK_FIXTURES_DIR "/pdf/") + QLatin1String(name);
}

PdfError::Case openError(const QByteArray &data)
{
    try {
        PdfDocument document(data);
    } catch (const PdfError &error) {
        return error.errorCase();
    }
    // FAIL cannot be used here, as it returns without a value. The case returned next is one that
    // no caller expects, so the comparison fails too.
    ADD_FAILURE() << "opened";
    return PdfError::Case::writeFailed;
}

} // namespace

TEST(PdfDocumentTest, OpensFromBytesAndFromFile)
{
    const QByteArray data = twoPagePdf();
    PdfDocument fromBytes(data);
    EXPECT_EQ(fromBytes.pageCount(), 2);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank and the umlaut check that the path reaches the file system undamaged.
    QFile file(dir.filePath(QStringLiteral("two pages ä.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing writes out what is still buffered; opened by name before that, the file could appear
    // cut short.
    file.close();
    PdfDocument fromFile(file.fileName());
    EXPECT_EQ(fromFile.pageCount(), 2);
    // Pages count from 0, so this is the second one. The text layer ends a line with a newline.
    EXPECT_EQ(fromFile.page(1)->textLayer().text(), QStringLiteral("Second\n"));
}

TEST(PdfDocumentTest, RefusesWhatIsNoReadablePdf)
{
    const QByteArray pdf = twoPagePdf();

    struct Case {
        const char *name;
        QByteArray data;
        PdfError::Case expected;
    };

    // What has no header in time is notPdf, even a sound PDF behind 2000 blanks; what has a header
    // but no usable pages is damaged. The PNG bytes need their length of 16 given, because the
    // literal contains zero bytes and would otherwise end after the first 8.
    const Case cases[] = {
        {"Empty", QByteArray(), PdfError::Case::empty},
        {"Text", "Hello, this is no PDF at all.\n", PdfError::Case::notPdf},
        {"Png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), PdfError::Case::notPdf},
        {"HeaderOnly", "%PDF-1.7\n", PdfError::Case::damaged},
        {"HeaderAndGarbage", "%PDF-1.4\n" + QByteArray(3000, 'x'), PdfError::Case::damaged},
        {"CatalogWithoutPages",
         "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n",
         PdfError::Case::damaged},
        {"HeaderTooLate", QByteArray(2000, ' ') + pdf, PdfError::Case::notPdf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openError(c.data), c.expected);
    }
}

TEST(PdfDocumentTest, TruncatedFilesGiveAnErrorOrWhatCanBeRepaired)
{
    const QByteArray pdf = twoPagePdf();
    // Cuts the file after 9, 16, 23 and so on bytes. Nine is the length of a header line such as
    // "%PDF-1.7\n"; a cut inside the header could be reported as notPdf instead of the damaged
    // expected below.
    for (qsizetype length = 9; length < pdf.size(); length += 7) {
        SCOPED_TRACE(length);
        try {
            PdfDocument document(pdf.left(length));
            for (int i = 0; i < document.pageCount(); ++i) {
                // A page that cannot be read must not end the walk, as the pages after it are to
                // be tried too.
                try {
                    document.page(i)->textLayer();
                } catch (const PdfError &) {
                }
            }
            // Repair may lose pages but must not invent any: the whole file has two.
            EXPECT_LE(document.pageCount(), 2);
        } catch (const PdfError &error) {
            EXPECT_EQ(error.errorCase(), PdfError::Case::damaged);
        }
    }
}

TEST(PdfDocumentTest, MissingFileIsUnreadable)
{
    QTemporaryDir dir;
    try {
        PdfDocument document(dir.filePath(QStringLiteral("missing.pdf")));
        // FAIL leaves the test at once, so reaching this line can never pass as success.
        FAIL() << "opened";
    } catch (const PdfError &error) {
        EXPECT_EQ(error.errorCase(), PdfError::Case::fileUnreadable);
    }
}

TEST(PdfDocumentTest, UserPasswordIsRequired)
{
    try {
        PdfDocument document(fixture("encrypted-user-password.pdf"));
        FAIL() << "opened";
    } catch (const PdfError &error) {
        EXPECT_EQ(error.errorCase(), PdfError::Case::passwordRequired);
    }
}

TEST(PdfDocumentTest, OwnerPasswordOnlyOpensAndReportsItsPermissions)
{
    PdfDocument locked(fixture("encrypted-owner-only-no-copy.pdf"));
    // Opens without a password although it is encrypted. The ban on copying is only reported: the
    // text layer still gives the text, so a caller that wants to respect the ban has to ask
    // allowsCopying itself.
    EXPECT_TRUE(locked.isEncrypted());
    EXPECT_FALSE(locked.allowsCopying());
    EXPECT_EQ(locked.page(0)->textLayer().text(), QStringLiteral("Secret\n"));

    PdfDocument plain(twoPagePdf());
    EXPECT_FALSE(plain.isEncrypted());
    EXPECT_TRUE(plain.allowsCopying());
}

TEST(PdfDocumentTest, HostilePageCountIsCutToThePagesPresent)
{
    QByteArray pdf = MinimalPdf::build({MinimalPdf::Page()});
    pdf.replace("/Count 1", "/Count 2000000000");
    PdfDocument document(pdf);
    // The count comes from the page found in the tree, not from the two billion claimed, and the
    // index after the last page gives null instead of an error.
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.page(1), nullptr);

    QByteArray negative = MinimalPdf::build({MinimalPdf::Page()});
    negative.replace("/Count 1", "/Count -5");
    EXPECT_EQ(PdfDocument(negative).pageCount(), 1) << "the page the tree holds";
}

TEST(PdfDocumentTest, HostilePageTreesAreFlattenedToThePagesTheyHold)
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Only");

    struct Case {
        const char *name;
        QByteArray kids;
        QByteArray count;
        int pages;
    };

    // Object 5 is the page and object 2 the tree's root. References back to the root are dropped,
    // which leaves 1 page. A nested node counts by what it holds: the one claiming 7 holds 1 and
    // with its neighbour makes 2, and the one claiming 0 holds 2. Numbers and strings among the
    // kids are skipped.
    const Case cases[] = {
        {"ContainsItself", "/Kids [2 0 R 5 0 R 2 0 R]", "/Count 1000", 1},
        {"NestedNodeCountTooHigh", "/Kids [<< /Type /Pages /Kids [5 0 R] /Count 7 >> 5 0 R]", "/Count 8", 2},
        {"NestedNodeCountTooLow", "/Kids [<< /Type /Pages /Kids [5 0 R 5 0 R] /Count 0 >>]", "/Count 2", 2},
        {"KidThatIsNoDictionary", "/Kids [42 (text) 5 0 R]", "/Count 3", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pdf = MinimalPdf::build({page});
        // The blank before the bracket belongs to the text searched for; without it nothing would
        // be replaced and the case would run on a sound tree.
        pdf.replace("/Kids [5 0 R ]", c.kids);
        pdf.replace("/Count 1", c.count);
        PdfDocument document(pdf);
        ASSERT_EQ(document.pageCount(), c.pages);
        for (int i = 0; i < document.pageCount(); ++i)
            EXPECT_EQ(document.page(i)->textLayer().text(), QStringLiteral("Only\n"));
        // Written and read again, the document keeps the same count, so the output does not bring
        // the false numbers back.
        EXPECT_EQ(PdfDocument(document.dataRepresentation()).pageCount(), c.pages);
    }
}

TEST(PdfDocumentTest, PageTreeThatSentPageLookupIntoAnEndlessLoopIsReadable)
{
    // Found by fuzzing: MuPDF's lookup by page number ran until memory ran out.
    PdfDocument document(fixture("damaged-page-tree-endless-lookup.pdf"));
    // No page count is expected here. The test holds if the loop comes to an end and each page
    // either reads and renders or reports damage.
    for (int i = 0; i < document.pageCount(); ++i) {
        try {
            document.page(i)->textLayer();
            document.page(i)->render(QSize(60, 80));
        } catch (const PdfError &error) {
            EXPECT_EQ(error.errorCase(), PdfError::Case::damaged);
        }
    }
}

TEST(PdfDocumentTest, PageObjectsKeepTheirIdentity)
{
    PdfDocument document(twoPagePdf());
    const auto first = document.page(0);
    ASSERT_NE(first, nullptr);
    // Asking twice gives the same object, not an equal one, so a caller can hold a page and
    // compare pointers.
    EXPECT_EQ(document.page(0), first);
    EXPECT_EQ(first->document(), &document);
    EXPECT_EQ(document.page(-1), nullptr);
    EXPECT_EQ(document.page(2), nullptr);
}

TEST(PdfDocumentTest, InsertingMovesThePageObjectAndKeepsTheSourceWhole)
{
    PdfDocument source(twoPagePdf());
    PdfDocument target;
    const auto moved = source.page(1);
    // The page object itself changes owner: a pointer taken from the source now belongs to the
    // target.
    ASSERT_TRUE(target.insertPage(moved, 0));
    EXPECT_EQ(moved->document(), &target);
    EXPECT_EQ(target.page(0), moved);
    EXPECT_EQ(moved->textLayer().text(), QStringLiteral("Second\n"));

    EXPECT_EQ(source.pageCount(), 2);
    // The source still has both pages and makes a new object for the place whose old one moved
    // away.
    ASSERT_NE(source.page(1), moved);
    EXPECT_EQ(source.page(1)->textLayer().text(), QStringLiteral("Second\n"));
    EXPECT_FALSE(target.insertPage(moved, 0)) << "already there";

    const auto first = target.page(0);
    // Inserting in front moves the page already there from index 0 to 1, and the object held by
    // the caller reports its new place.
    ASSERT_TRUE(target.insertPage(source.page(0), 0));
    EXPECT_EQ(first->index(), 1);
    EXPECT_EQ(target.page(1), first);
    EXPECT_EQ(target.page(0)->textLayer().text(), QStringLiteral("First\n"));
}

TEST(PdfDocumentTest, RemovedPageStaysUsable)
{
    PdfDocument document(twoPagePdf());
    const auto first = document.page(0);
    const auto second = document.page(1);
    document.removePage(0);
    EXPECT_EQ(document.pageCount(), 1);
    // A removed page has no document any more but can still be read through the pointer held,
    // while the page behind it moves from index 1 to 0.
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_EQ(first->textLayer().text(), QStringLiteral("First\n"));
    EXPECT_EQ(second->index(), 0);
    EXPECT_EQ(document.page(0), second);
    EXPECT_EQ(PdfDocument(document.dataRepresentation()).pageCount(), 1);
}

TEST(PdfDocumentTest, ReadsAuthorAndCreatorAsText)
{
    PdfDocument document(twoPagePdf());
    EXPECT_EQ(document.author(), QStringLiteral("Ann Example"));
    EXPECT_EQ(document.creator(), QStringLiteral("Writer 2"));

    QByteArray numeric = twoPagePdf();
    // An author that is a number counts as no author; it is not turned into the text "42".
    numeric.replace("/Author (Ann Example)", "/Author 42");
    EXPECT_EQ(PdfDocument(numeric).author(), std::nullopt);
    EXPECT_EQ(PdfDocument().author(), std::nullopt);
}

TEST(PdfDocumentTest, WritesProducerAndCreatorAndKeepsTheRest)
{
    PdfDocument document(twoPagePdf());
    document.setProducer(QStringLiteral("Dorvane Kestrum/7"));
    document.setCreator(QStringLiteral("Dorvane Kestrum/7"));
    const QByteArray written = document.dataRepresentation();
    // Both spellings are valid PDF, so the check does not depend on whether the writer puts a
    // blank after the key.
    EXPECT_TRUE(written.contains("/Producer(Dorvane Kestrum/7)")
                || written.contains("/Producer (Dorvane Kestrum/7)"))
        << written.toStdString();
    PdfDocument reread(written);
    EXPECT_EQ(reread.creator(), QStringLiteral("Dorvane Kestrum/7"));
    EXPECT_EQ(reread.author(), QStringLiteral("Ann Example"));
    EXPECT_EQ(reread.pageCount(), 2);

    PdfDocument fresh;
    // The check mark has no place in PDFDocEncoding, so this text survives only if it is written
    // as Unicode.
    fresh.setCreator(QStringLiteral("Ünïcode ✓"));
    EXPECT_EQ(PdfDocument(fresh.dataRepresentation()).creator(), QStringLiteral("Ünïcode ✓"));
}

// A document read from bytes that have no information dictionary gets one with both texts: the first
// new object of such a document begins a section of its own, and neither text may be lost to the section
// before it.
TEST(PdfDocumentTest, AReadDocumentWithoutInformationKeepsBothTexts)
{
    PdfDocument source;
    ASSERT_TRUE(source.insertPage(std::make_shared<PdfPage>(), 0));
    const QByteArray bytes = source.dataRepresentation();
    // Makes sure of the starting point: with an information dictionary already in the bytes, the
    // test would not reach the case it is for.
    ASSERT_FALSE(bytes.contains("/Info"));
    PdfDocument document(bytes);
    document.setProducer(QStringLiteral("Dorvane Kestrum/7"));
    // The two texts differ in their last digit, so one written in place of the other would be
    // noticed.
    document.setCreator(QStringLiteral("Dorvane Kestrum/8"));
    const QByteArray written = document.dataRepresentation();
    EXPECT_TRUE(written.contains("/Producer(Dorvane Kestrum/7)")
                || written.contains("/Producer (Dorvane Kestrum/7)"))
        << written.toStdString();
    EXPECT_EQ(PdfDocument(written).creator(), QStringLiteral("Dorvane Kestrum/8"));
}

TEST(PdfDocumentTest, EmbeddedFilesComeWithTheirNamesAndBytes)
{
    // These are 21 bytes, the letter ä taking two of them, and "notes" is 5. The limit of 6 bytes
    // used below therefore keeps the notes and leaves this file out.
    const QByteArray xml = "<Invoice>\xc3\xa4</Invoice>";
    const QByteArray pdf = MinimalPdf::build({MinimalPdf::Page()},
                                             {},
                                             {},
                                             {{"factur-x.xml", xml}, {"notes.txt", QByteArray("notes")}});
    const PdfDocument document(pdf);
    const QList<PdfEmbeddedFile> files = document.embeddedFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].name, QStringLiteral("factur-x.xml"));
    EXPECT_EQ(files[0].data, xml);
    EXPECT_EQ(files[1].name, QStringLiteral("notes.txt"));
    EXPECT_EQ(files[1].data, QByteArray("notes"));
    // A size limit leaves out what is larger; a PDF without files has none.
    EXPECT_EQ(document.embeddedFiles(6).size(), 1);
    EXPECT_TRUE(PdfDocument(MinimalPdf::build({MinimalPdf::Page()})).embeddedFiles().isEmpty());
}

TEST(PdfDocumentTest, AWidePageTreeNodeIsSplitSoThatLookupsStayShort)
{
    // The engine walks a node's kids one by one for every lookup of a page below it: 10,000 kids made
    // reading every page quadratic.
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(100, 700, 12, "Again");
    PdfDocument document(MinimalPdf::repeatedPage(page, 10'000));
    ASSERT_EQ(document.pageCount(), 10'000);
    EXPECT_EQ(document.page(9'999)->textLayer().text(), QStringLiteral("Again\n"));

    const QByteArray written = document.dataRepresentation();
    // Captures what stands between the brackets of each kids array. Each reference ends in one R,
    // so counting that letter counts the kids.
    const QRegularExpression kidsArray(QStringLiteral(R"(/Kids\s*\[([^\]]*)\])"));
    int nodes = 0;
    for (const QRegularExpressionMatch &match : kidsArray.globalMatch(QString::fromLatin1(written))) {
        ++nodes;
        EXPECT_LE(match.captured(1).count(QLatin1Char('R')), 64);
    }
    // 10,000 pages at no more than 64 to a node need at least 157 nodes, and the integer division
    // gives 156. This also guards the loop above, which would pass without checking anything if
    // the expression matched nothing.
    EXPECT_GT(nodes, 10'000 / 64);
    PdfDocument reread(written);
    ASSERT_EQ(reread.pageCount(), 10'000);
    EXPECT_EQ(reread.page(5'000)->textLayer().text(), QStringLiteral("Again\n"));

    // Edits keep working on the rebuilt tree.
    PdfDocument other(twoPagePdf());
    // The insertion makes 10,001 pages with the new one at 5,000; removing page 0 brings the count
    // back to 10,000 and the new page to 4,999.
    ASSERT_TRUE(document.insertPage(other.page(1), 5'000));
    EXPECT_EQ(document.page(5'000)->textLayer().text(), QStringLiteral("Second\n"));
    document.removePage(0);
    EXPECT_EQ(document.pageCount(), 10'000);
    EXPECT_EQ(document.page(4'999)->textLayer().text(), QStringLiteral("Second\n"));
}

TEST(PdfDocumentTest, PagesTheTreeListsAgainShareTheirObjectKey)
{
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(100, 700, 12, "Again");
    PdfDocument repeated(MinimalPdf::repeatedPage(page, 5));
    ASSERT_EQ(repeated.pageCount(), 5);
    EXPECT_GE(repeated.page(0)->pageObjectKey(), 0);
    // The key belongs to the page's object in the file, not to its place in the tree: the first
    // and the fifth entry are the same object. Two separate pages have different keys.
    EXPECT_EQ(repeated.page(4)->pageObjectKey(), repeated.page(0)->pageObjectKey());
    PdfDocument distinct(twoPagePdf());
    EXPECT_NE(distinct.page(0)->pageObjectKey(), distinct.page(1)->pageObjectKey());
}

TEST(PdfDocumentTest, PagesInsertedTogetherShareWhatTheyShareInTheirSource)
{
    // Three pages of one source use one font object; grafted one by one each brought a copy of it.
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(100, 700, 12, "Shared");
    const QByteArray source = MinimalPdf::build({page, page, page});
    const auto fontCopies = [&source](bool shared) {
        PdfDocument from(source);
        PdfDocument into;
        {
            // The optional lets one loop run with and without the scope. It stands in a block of
            // its own so that the scope has ended before the document is written.
            std::optional<PdfSharedGraftScope> scope;
            if (shared)
                scope.emplace(into);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(into.insertPage(from.page(i), i));
        }
        // Counts the font objects in the output by the name each carries, spelled without a blank
        // as the writer puts it.
        return into.dataRepresentation().count("/BaseFont/Helvetica");
    };
    EXPECT_EQ(fontCopies(false), 3);
    EXPECT_EQ(fontCopies(true), 1);

    // Pages of another source in the same scope are copied from that one.
    PdfDocument first(source);
    PdfDocument second(MinimalPdf::build({page}));
    PdfDocument into;
    {
        const PdfSharedGraftScope scope(into);
        // The sources alternate, first, second, first, so the scope has to keep apart what came
        // from each; an object taken from the wrong source could leave a page without its text.
        EXPECT_TRUE(into.insertPage(first.page(0), 0));
        EXPECT_TRUE(into.insertPage(second.page(0), 1));
        EXPECT_TRUE(into.insertPage(first.page(1), 2));
    }
    PdfDocument written(into.dataRepresentation());
    ASSERT_EQ(written.pageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(written.page(i)->textLayer().text().trimmed(), QStringLiteral("Shared"));
}

TEST(PdfDocumentTest, StreamsThatUnpackBeyondTheBoundAreRefused)
{
    // 1 KB whose content stream inflates twice to 300 MB of blanks.
    QFile bomb(fixture("content-stream-inflating-twice-to-300-mib.pdf"));
    ASSERT_TRUE(bomb.open(QIODevice::ReadOnly));
    const PdfDocument inflating(bomb.readAll());
    try {
        // The bound is 256 MiB, 268,435,456 bytes, which the 300 MB exceed. The minute allowed is
        // meant to leave the decision to the size.
        inflating.checkUnpackedContent(qint64(256) << 20, std::chrono::seconds(60));
        // Records the failure without leaving the test, so the ordinary document below is checked
        // either way.
        ADD_FAILURE() << "not refused";
    } catch (const PdfError &error) {
        EXPECT_EQ(error.errorCase(), PdfError::Case::tooLarge);
    }

    // An ordinary document passes, and an attached file does not count: it is not unpacked to be read.
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(100, 700, 12, "Total 12.50");
    // The attachment alone has 2 MiB, twice the bound of 1 MiB used below, so the check would
    // throw if attached files were counted.
    const PdfDocument ordinary(
        MinimalPdf::build({page}, {}, {}, {{"invoice.xml", QByteArray(2 << 20, 'x')}}));
    EXPECT_NO_THROW(ordinary.checkUnpackedContent(1 << 20, std::chrono::seconds(60)));
    // Nor is any document given no time at all.
    EXPECT_THROW(ordinary.checkUnpackedContent(1 << 20, std::chrono::seconds(0)), PdfError);
}
