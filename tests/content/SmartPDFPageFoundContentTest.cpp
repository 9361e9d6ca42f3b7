// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

const QRectF a4(0, 0, 595, 842);

// The document owns the parsed file, so callers that need the page for longer than one expression
// keep the returned pointer; the others let it go at the end of the statement, once the result has
// been copied out.
std::unique_ptr<SmartPDFDocument> onePage(const QByteArray &content, QRectF mediaBox = a4, int rotate = 0)
{
    MinimalPdf::Page page;
    page.content = content;
    page.mediaBox = mediaBox;
    page.rotate = rotate;
    return std::make_unique<SmartPDFDocument>(MinimalPdf::build({page}));
}

// Dereferences the item list and each text without asking, so it may only be given pages where
// both are present.
QStringList texts(const SmartFoundPage &page)
{
    QStringList result;
    for (const SmartFoundItem &item : *page.items)
        result.append(*item.text);
    return result;
}

} // namespace

TEST(SmartPDFPageFoundContentTest, BoxesAreMeasuredFromTheMediaBoxTopLeft)
{
    struct Case {
        const char *name;
        QRectF pageRect;
        QRectF mediaBox;
        QRectF expected;
    };

    // Page coordinates grow upwards and found boxes downwards from the top left corner, so y is
    // the top of the media box minus the top of the rectangle. For A4 that is 842 - 712 = 130, for
    // the shifted box 892 - 762 = 130, and for the negative origin 200 - (-40) = 240. For x the
    // left edge of the media box is subtracted: -100 - (-200) = 100.
    const Case cases[] = {
        {"A4", QRectF(100, 700, 50, 12), a4, QRectF(100, 130, 50, 12)},
        {"ShiftedOrigin", QRectF(150, 750, 50, 12), QRectF(50, 50, 595, 842), QRectF(100, 130, 50, 12)},
        {"NegativeOrigin", QRectF(-100, -50, 10, 10), QRectF(-200, -100, 400, 300), QRectF(100, 240, 10, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SmartPDFPage::foundRect(c.pageRect, c.mediaBox), c.expected);
    }
}

TEST(SmartPDFPageFoundContentTest, WordBoxesAgreeOnRotatedAndShiftedPages)
{
    const QByteArray word = MinimalPdf::text(100, 700, 12, "Invoice");
    // Moved by the same 50 points as the media box it is used with, so its distance from the box
    // corner, and with it the expected result, stays the same.
    const QByteArray shiftedWord = MinimalPdf::text(150, 750, 12, "Invoice");
    const auto reference = onePage(word)->smartPage(0)->extractFoundWords();
    ASSERT_EQ(reference.items->size(), 1);
    const QRectF expected = *reference.items->at(0).box->rect();
    EXPECT_NEAR(expected.x(), 100, 0.5);
    // The baseline lies 842 - 700 = 142 points below the top edge, and the box reaches 3.59 points
    // further down.
    EXPECT_NEAR(expected.y() + expected.height(), 842 - 700 + 3.59, 0.1); // bottom at the descender
    EXPECT_NEAR(expected.width(), 38.016, 0.01);
    EXPECT_EQ(reference.size->w, 595);
    EXPECT_EQ(reference.size->h, 842);

    struct Case {
        int rotate;
        QRectF mediaBox;
        QByteArray content;
    };

    // The rotation of a page only affects how it is shown. Boxes and size are given for the
    // unrotated page, so even at 90 degrees the size stays 595 x 842 and is not swapped.
    const Case cases[] = {{90, a4, word},
                          {180, a4, word},
                          {270, a4, word},
                          {0, QRectF(50, 50, 595, 842), shiftedWord},
                          {90, QRectF(50, 50, 595, 842), shiftedWord}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate);
        const auto document = onePage(c.content, c.mediaBox, c.rotate);
        // With a single word on the page the word and the line are the same, so both extractions
        // must give the same box.
        for (const SmartFoundPage &found :
             {document->smartPage(0)->extractFoundWords(), document->smartPage(0)->extractFoundPage()}) {
            ASSERT_EQ(found.items->size(), 1);
            const QRectF box = *found.items->at(0).box->rect();
            EXPECT_NEAR(box.x(), expected.x(), 0.01);
            EXPECT_NEAR(box.y(), expected.y(), 0.01);
            EXPECT_NEAR(box.width(), expected.width(), 0.01);
            EXPECT_NEAR(box.height(), expected.height(), 0.01);
            EXPECT_EQ(found.size->w, 595);
            EXPECT_EQ(found.size->h, 842);
        }
    }
}

TEST(SmartPDFPageFoundContentTest, LinesAreTrimmedAndBlankLinesSkipped)
{
    QByteArray content = MinimalPdf::text(72, 700, 12, "   Total 12,50   ");
    // A line made of spaces alone must not become an item with an empty text.
    content += MinimalPdf::text(72, 650, 12, "      ");
    content += MinimalPdf::text(72, 600, 12, "Sum:");
    const SmartFoundPage found = onePage(content)->smartPage(0)->extractFoundPage();
    EXPECT_EQ(texts(found), (QStringList{QStringLiteral("Total 12,50"), QStringLiteral("Sum:")}));
    // The line extraction fills in text and box and leaves these three members unset.
    for (const SmartFoundItem &item : *found.items)
        EXPECT_FALSE(item.font || item.bl || item.cf);
}

TEST(SmartPDFPageFoundContentTest, WordsInTextOrder)
{
    QByteArray content = MinimalPdf::text(72, 700, 12, "Sum:");
    content += MinimalPdf::text(72, 680, 12, "42");
    const SmartFoundPage found = onePage(content)->smartPage(0)->extractFoundWords();
    EXPECT_EQ(texts(found), (QStringList{QStringLiteral("Sum:"), QStringLiteral("42")}));
    // The second word stands lower on the page, 680 against 700, and so has the larger y when
    // measured from the top.
    EXPECT_LT(found.items->at(0).box->y, found.items->at(1).box->y);
}

TEST(SmartPDFPageFoundContentTest, LastWordAfterCharactersOfSeveralUnits)
{
    // The font's ToUnicode map reads "X" as a character outside the basic plane (two UTF-16 units).
    MinimalPdf::Page page;
    // One character in the page becomes two units in the QString. Counting the two as one would
    // shift the range of each later word, so the last word is checked for both its text and its
    // position.
    page.content = MinimalPdf::text(72, 700, 12, "X") + MinimalPdf::text(100, 700, 12, "Last");
    SmartPDFDocument document(MinimalPdf::build({page}, {}, "<58> <D83DDE00>"));
    const SmartFoundPage found = document.smartPage(0)->extractFoundWords();
    ASSERT_EQ(found.items->size(), 2);
    EXPECT_EQ(found.items->first().text, QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(found.items->last().text, QStringLiteral("Last"));
    EXPECT_NEAR(*found.items->last().box->x, 100, 0.5);
}

TEST(SmartPDFPageFoundContentTest, EmptyMediaBoxGivesItsZeroSizeAndNoItems)
{
    // The page does have text, but a box without area holds none of it. The size is still
    // reported, as zero, and the item list is present and empty.
    const auto document = onePage(MinimalPdf::text(10, 10, 12, "Hidden"), QRectF(0, 0, 0, 0));
    for (const SmartFoundPage &found :
         {document->smartPage(0)->extractFoundPage(), document->smartPage(0)->extractFoundWords()}) {
        EXPECT_EQ(found.size->w, 0);
        EXPECT_EQ(found.size->h, 0);
        ASSERT_TRUE(found.items);
        EXPECT_TRUE(found.items->isEmpty());
        EXPECT_FALSE(found.fonts || found.dpi);
    }
}

TEST(SmartPDFPageFoundContentTest, PageWithoutTextHasAnEmptyItemList)
{
    // The content only fills a rectangle. Having looked and found nothing is an empty list, which
    // the JSON shows as "items":[] and not as a missing key.
    const auto document = onePage("0 0 0 rg 10 10 100 100 re f");
    const SmartFoundPage lines = document->smartPage(0)->extractFoundPage();
    ASSERT_TRUE(lines.items);
    EXPECT_TRUE(lines.items->isEmpty());
    EXPECT_EQ(lines.toString(false), QStringLiteral(R"({"items":[],"size":{"h":842,"w":595}})"));
}

TEST(SmartPDFPageFoundContentTest, NoDiagnosticLinesWithoutTheDebugSwitch)
{
    // Must exist before the extractions, since it can only record messages that are logged while
    // it is alive. Both the word and the line extraction run under it.
    ZqLogRecorder recorder;
    const auto document = onePage(MinimalPdf::text(72, 700, 12, "Quiet words"));
    const SmartFoundPage words = document->smartPage(0)->extractFoundWords();
    const SmartFoundPage lines = onePage("")->smartPage(0)->extractFoundPage();
    EXPECT_EQ(texts(words), (QStringList{QStringLiteral("Quiet"), QStringLiteral("words")}));
    EXPECT_TRUE(lines.items->isEmpty());
    for (const QString &line : recorder.messages())
        EXPECT_FALSE(line.startsWith(QStringLiteral("#pdf extract"))) << line.toStdString();
}

TEST(SmartPDFPageFoundContentTest, DamagedContentGivesAnEmptyResult)
{
    // The string is not closed and the content ends inside it. The extraction still has to return
    // a page with its size and an item list, so callers need no separate path for damaged content.
    const auto document = onePage("BT /F1 12 Tf 72 700 Td (unterminated");
    const SmartFoundPage found = document->smartPage(0)->extractFoundWords();
    ASSERT_TRUE(found.items);
    EXPECT_EQ(found.size->w, 595);
}
