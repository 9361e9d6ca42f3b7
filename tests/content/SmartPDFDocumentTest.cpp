// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFDocument.h"

#include "content/SmartPDFPage.h"
#include "platform/pdf/PdfPage.h"
#include "support/MinimalPdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Builds three pages that each show one word at the same spot, plus an info dictionary. Other
// tests patch these bytes by searching for "/Author (Ann)", "(One)" and the "/Kids [5 0 R 7 0 R 9
// 0 R ]" array. QByteArray::replace changes nothing when the text is not found, so a change to the
// words, the info entries or the number of pages must be carried over to those searches.
QByteArray threePages()
{
    QList<MinimalPdf::Page> pages;
    for (const char *word : {"One", "Two", "Three"}) {
        MinimalPdf::Page page;
        page.content = MinimalPdf::text(72, 700, 12, word);
        pages.append(page);
    }
    return MinimalPdf::build(pages, {{"Author", "Ann"}, {"Creator", "Scanner 3"}});
}

// Counts the page objects it makes: a page object is made for each page looked up and read.
class PageCountingDocument : public SmartPDFDocument
{
public:
    using SmartPDFDocument::SmartPDFDocument;

    // Counts from construction on and is not reset, so a test that reads it twice sees a running
    // total.
    int madePages = 0;

protected:
    // Counts first, then hands over to the base class, so the pages the document works with are
    // the usual ones.
    std::shared_ptr<PdfPage> makePage() override
    {
        ++madePages;
        return SmartPDFDocument::makePage();
    }
};

// Returns a page dictionary that can stand directly inside a /Kids array, without an object number
// of its own. The argument is a reference such as "6 0 R" to an existing content stream, and "3 0
// R" has to be the font object in the file that threePages() builds.
QByteArray inlinePage(const char *contents)
{
    return QByteArray(
               "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ")
           + contents + " >> ";
}

} // namespace

TEST(SmartPDFDocumentTest, EveryPageReadIsASmartPage)
{
    const auto fromData = SmartPDFDocument::fromData(threePages());
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->smartPages().size(), 3);
    // Both calls must give the same pointer: a page object is kept after its first lookup, so what
    // is set on a page is still there when it is looked up again.
    EXPECT_EQ(fromData->smartPage(1), fromData->smartPage(1));
    EXPECT_TRUE(fromData->userInfo().isEmpty());

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("three.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(threePages());
    // Closing writes out what QFile still buffers. fromFile opens the file by name and would
    // otherwise find it incomplete.
    file.close();
    const auto fromFile = SmartPDFDocument::fromFile(file.fileName());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->smartPages().size(), fromFile->pageCount());
}

TEST(SmartPDFDocumentTest, UnreadableInputGivesNoDocument)
{
    // The inputs fail at different depths: no bytes at all, another format's signature, a PDF
    // header with nothing usable behind it, a path that does not exist, and a file that needs a
    // password. Each has to end in an empty result rather than in a document without pages.
    EXPECT_FALSE(SmartPDFDocument::fromData(QByteArray()));
    EXPECT_FALSE(SmartPDFDocument::fromData("GIF89a"));
    EXPECT_FALSE(SmartPDFDocument::fromData("%PDF-1.4\n" + QByteArray(100, '\0')));
    QTemporaryDir dir;
    EXPECT_FALSE(SmartPDFDocument::fromFile(dir.filePath(QStringLiteral("none.pdf"))));
    EXPECT_FALSE(
        SmartPDFDocument::fromFile(QStringLiteral(DK_FIXTURES_DIR "/pdf/encrypted-user-password.pdf")));
}

TEST(SmartPDFDocumentTest, PlainPagesAreSkipped)
{
    SmartPDFDocument document(threePages());
    PdfDocument plain(threePages());
    // The inserted page comes from a PdfDocument, so it is a page of the base kind. It counts in
    // pageCount() and page(1) returns it, but smartPage(1) is null and the smart and found lists
    // skip it. smartPage() therefore takes the index in the document, which differs from the
    // position in smartPages() once a plain page stands in between.
    ASSERT_TRUE(document.insertPage(plain.page(0), 1));
    EXPECT_EQ(document.pageCount(), 4);
    EXPECT_EQ(document.smartPages().size(), 3);
    EXPECT_EQ(document.smartPage(1), nullptr);
    EXPECT_NE(document.page(1), nullptr);
    EXPECT_EQ(document.extractFoundDocument().pages->size(), 3);
    EXPECT_EQ(document.cachedFoundDocument().pages->size(), 3);
    EXPECT_EQ(document.extractFoundWords(10).pages->size(), 3);
}

TEST(SmartPDFDocumentTest, EmptyDocumentHasAPresentEmptyPageList)
{
    SmartPDFDocument document;
    EXPECT_TRUE(document.smartPages().isEmpty());
    for (const SmartFoundDocument &found :
         {document.extractFoundDocument(), document.cachedFoundDocument(), document.extractFoundWords(3)}) {
        EXPECT_EQ(found.source, QStringLiteral("pdf"));
        // The list of pages is present but empty, while author and text are absent altogether.
        // Callers can thus dereference pages without asking first, even for a document with no
        // pages.
        ASSERT_TRUE(found.pages);
        EXPECT_TRUE(found.pages->isEmpty());
        EXPECT_FALSE(found.author);
        EXPECT_FALSE(found.text);
    }
    // Absent members leave no key in the JSON, whereas the empty page list is written as [].
    EXPECT_EQ(document.extractFoundWords(3).toString(false),
              QStringLiteral(R"({"pages":[],"source":"pdf"})"));
}

TEST(SmartPDFDocumentTest, FoundDocumentsCarryAuthorCreatorAndText)
{
    SmartPDFDocument document(threePages());
    const SmartFoundDocument lines = document.extractFoundDocument();
    EXPECT_EQ(lines.author, QStringLiteral("Ann"));
    EXPECT_EQ(lines.creator, QStringLiteral("Scanner 3"));
    // Only extractFoundWords fills in the text; the line-based result leaves it absent.
    EXPECT_FALSE(lines.text);
    EXPECT_EQ(lines.pages->at(2).items->at(0).text, QStringLiteral("Three"));

    // The argument limits the pages that get word lists, not the text. With 0 the page list is
    // empty, yet the text covers the whole document: the text of a page ends in one newline and a
    // second one parts it from the next page. A limit above the page count, such as 99, gives the
    // 3 pages there are.
    const SmartFoundDocument none = document.extractFoundWords(0);
    EXPECT_TRUE(none.pages->isEmpty());
    EXPECT_EQ(none.text, QStringLiteral("One\n\nTwo\n\nThree\n"));
    EXPECT_EQ(document.extractFoundWords(2).pages->size(), 2);
    EXPECT_EQ(document.extractFoundWords(99).pages->size(), 3);

    // An author that is a number instead of a string counts as absent; it is not turned into "7".
    QByteArray numericAuthor = threePages();
    numericAuthor.replace("/Author (Ann)", "/Author 7");
    EXPECT_FALSE(SmartPDFDocument(numericAuthor).extractFoundDocument().author);
}

TEST(SmartPDFDocumentTest, CachedDocumentUsesStoredPagesWithItems)
{
    SmartPDFDocument document(threePages());
    SmartFoundPage stored;
    // Page 0 gets a stored item that differs from its content, page 1 an empty item list and page
    // 2 no list at all. Only the first is used as stored; the other two fall back to reading the
    // page, which gives "Two" and "Three".
    stored.items = QList<SmartFoundItem>{SmartFoundItem::make(QStringLiteral("Stored"), QRectF(1, 2, 3, 4))};
    document.smartPage(0)->setFoundPage(stored);
    SmartFoundPage empty;
    empty.items = QList<SmartFoundItem>();
    document.smartPage(1)->setFoundPage(empty);
    document.smartPage(2)->setFoundPage(SmartFoundPage());

    const SmartFoundDocument cached = document.cachedFoundDocument();
    EXPECT_EQ(cached.pages->at(0).toString(false), stored.toString(false));
    EXPECT_EQ(cached.pages->at(1).items->at(0).text, QStringLiteral("Two"));
    EXPECT_EQ(cached.pages->at(2).items->at(0).text, QStringLiteral("Three"));
    // extractFoundDocument reads the page content even where a found page is stored, so page 0
    // gives "One" here and "Stored" through the cached call.
    EXPECT_EQ(document.extractFoundDocument().pages->at(0).items->at(0).text, QStringLiteral("One"));
}

TEST(SmartPDFDocumentTest, TwoThreadsExtractFromTwoDocumentsAtOnce)
{
    const QByteArray first = threePages();
    QByteArray second = threePages();
    // "(Uno)" is as long as "(One)", so stream lengths and byte offsets in the file still hold.
    second.replace("(One)", "(Uno)");
    SmartFoundDocument results[2];
    // Each thread builds its own document and writes only its own element of results, so no lock
    // is needed here. The results are read after both joins. As the files differ in the first
    // word, state shared between the extractions could show up as the wrong word.
    auto work = [&](int which) {
        SmartPDFDocument document(which == 0 ? first : second);
        for (int round = 0; round < 5; ++round)
            results[which] = document.extractFoundWords(3);
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0].pages->at(0).items->at(0).text, QStringLiteral("One"));
    EXPECT_EQ(results[1].pages->at(0).items->at(0).text, QStringLiteral("Uno"));
    EXPECT_EQ(results[1].pages->size(), 3);
}

TEST(SmartPDFDocumentTest, APageTheTreeListsManyTimesIsReadOnce)
{
    // A small file whose page tree lists one page thousands of times: its text counts once, and the
    // words come from the pages the caller names.
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Total 12.50");
    SmartPDFDocument document(MinimalPdf::repeatedPage(page, 2000));
    ASSERT_EQ(document.pageCount(), 2000);
    const SmartFoundDocument found = document.extractFoundWords(3);
    ASSERT_TRUE(found.text);
    EXPECT_EQ(found.text->count(QStringLiteral("Total")), 1);
    ASSERT_TRUE(found.pages);
    ASSERT_EQ(found.pages->size(), 3);
    for (const SmartFoundPage &words : *found.pages) {
        ASSERT_TRUE(words.items);
        // "Total 12.50" splits into two words, and each of the three requested pages lists both,
        // although the text counts the repeated page once.
        EXPECT_EQ(words.items->size(), 2);
    }
    EXPECT_EQ(document.string(), found.text);
}

TEST(SmartPDFDocumentTest, EachPageIsReadOnceInPageOrder)
{
    struct Case {
        const char *name;
        QByteArray kids;
        int pageCount;
        QString text;
        int madePages;
    };

    // In the first case objects 5 and 7 are listed twice: the tree has 5 entries but 3 distinct
    // pages, read in the order of first appearance. In the second case two pages have no object
    // number to tell them apart by, and they must still count as separate pages.
    const Case cases[] = {
        {"ListedAgain", "/Kids [5 0 R 7 0 R 5 0 R 9 0 R 7 0 R ] /Count 5", 5, u"One\n\nTwo\n\nThree\n"_s, 3},
        {"WrittenInline",
         "/Kids [" + inlinePage("6 0 R") + inlinePage("8 0 R") + "9 0 R ] /Count 3",
         3,
         u"One\n\nTwo\n\nThree\n"_s,
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pdf = threePages();
        // The searched text has to match the page tree byte for byte, including the space before
        // the closing bracket.
        pdf.replace("/Kids [5 0 R 7 0 R 9 0 R ] /Count 3", c.kids);
        PageCountingDocument document(pdf);
        ASSERT_EQ(document.pageCount(), c.pageCount);
        EXPECT_EQ(document.string(), c.text);
        EXPECT_EQ(document.madePages, c.madePages);
    }

    // The words of the first pages the caller names are read whether listed before or not; no other
    // page of a long tree is looked up.
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Again");
    PageCountingDocument repeated(MinimalPdf::repeatedPage(page, 2000));
    EXPECT_EQ(repeated.string(), u"Again\n"_s);
    EXPECT_EQ(repeated.madePages, 1);
    const SmartFoundDocument found = repeated.extractFoundWords(3);
    ASSERT_TRUE(found.pages);
    EXPECT_EQ(found.pages->size(), 3);
    // The total goes from 1 to 3: the page at index 0 exists since string(), and the words of the
    // first three entries need the pages at indexes 1 and 2. Reading the text again adds none.
    EXPECT_EQ(repeated.madePages, 3);
}
