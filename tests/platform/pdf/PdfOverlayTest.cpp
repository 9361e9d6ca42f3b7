// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfOverlay.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/MinimalPdf.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how an overlay of text and shapes is set on a page, drawn and written with the document.
// Words with page-space boxes are turned into an overlay, the document is serialised and parsed
// again, and the text layer of the reread page is compared with the words. The page in memory
// keeps reporting its text without the overlay, so expectations on the saved copy and on the live
// document differ on purpose. Rendering shows the overlay only when the caller asks for it.
struct Word {
    QString text;
    QRectF box; // page space, y up
};

// The document written out and read back, as a reader of the saved file sees it.
PdfTextLayer savedTextLayer(const PdfDocument &document)
{
    // A second document is parsed from the bytes, so the result depends on what was written and
    // not on objects held in memory. The layer is returned by value because this document ends
    // with the function.
    PdfDocument reread(document.dataRepresentation());
    return reread.page(0)->textLayer();
}

// A document holding one blank Letter page.
std::unique_ptr<PdfDocument> blankDocument()
{
    auto document = std::make_unique<PdfDocument>();
    document->insertPage(std::make_shared<PdfPage>(), 0);
    return document;
}

PdfOverlay wordsOverlay(const QList<Word> &words)
{
    // Starts from an empty overlay each time, so the words of an earlier call are never carried
    // along.
    PdfOverlay overlay;
    for (const Word &word : words)
        overlay.invisibleText(word.text, word.box);
    return overlay;
}

// With y pointing up, top() is the smaller y and thus the lower edge of the box. Comparing the
// four edges, rather than position and size, keeps the tolerance from adding up.
void expectNear(const QRectF &actual, const QRectF &expected, double tolerance)
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.right(), expected.right(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

} // namespace

TEST(PdfOverlayTest, InvisibleWordsOfAnyScriptAreSavedWithTheirBoxes)
{
    // The words cover ASCII, a currency sign, accented Latin, Greek, Chinese characters and an
    // emoji outside the basic plane, so no single 8-bit encoding could hold them all.
    const QList<Word> words = {
        {u"Total"_s, QRectF(72, 700, 60, 14)},
        {u"12,50"_s, QRectF(140, 700, 50, 14)},
        {u"€"_s, QRectF(200, 700, 10, 14)},
        {u"Grüße"_s, QRectF(72, 650, 80, 20)},
        {u"Ωμέγα"_s, QRectF(72, 600, 90, 12)},
        {u"日本"_s, QRectF(72, 550, 40, 18)},
        {u"😀x"_s, QRectF(72, 500, 30, 18)},
    };
    const auto document = blankDocument();
    document->page(0)->setOverlay(wordsOverlay(words));
    const PdfTextLayer layer = savedTextLayer(*document);
    for (const Word &word : words) {
        SCOPED_TRACE(word.text.toStdString());
        // The words are looked up by content, since their offsets in the layer depend on the
        // separators between them. Lengths count UTF-16 units, so the emoji word has 3.
        const qsizetype at = layer.text().indexOf(word.text);
        ASSERT_GE(at, 0) << layer.text().toStdString();
        expectNear(layer.boundsOfRange(at, word.text.size()), word.box, 1);
    }
    // The document itself stays without them.
    EXPECT_EQ(document->page(0)->textLayer().text(), QString());
}

TEST(PdfOverlayTest, TheWordsAreNotPainted)
{
    const auto document = blankDocument();
    const std::shared_ptr<PdfPage> page = document->page(0);
    // Taken before the overlay is set, as the reference for the exact comparison below.
    const QImage blank = page->render(QSize(200, 260));
    page->setOverlay(wordsOverlay({{u"Total"_s, QRectF(72, 700, 200, 60)}}));
    // The overlay is explicitly asked for here; equal images therefore mean that invisible text
    // leaves no pixel, not that the overlay was skipped.
    EXPECT_EQ(page->render(QSize(200, 260), PdfPage::Annotations::drawn, PdfPage::Overlay::drawn), blank);
}

TEST(PdfOverlayTest, ASavedOverlayIsReplacedWhenTheFileIsSavedAgain)
{
    const auto document = blankDocument();
    document->page(0)->setOverlay(wordsOverlay({{u"first"_s, QRectF(72, 700, 60, 14)}}));
    // Setting an overlay replaces the one before it: only the second word may reach the file.
    document->page(0)->setOverlay(wordsOverlay({{u"second"_s, QRectF(72, 700, 60, 14)}}));
    EXPECT_EQ(savedTextLayer(*document).text(), u"second\n"_s);

    // The saved file carries the overlay as content; a new overlay takes its place, an empty one
    // takes it away.
    PdfDocument reopened(document->dataRepresentation());
    EXPECT_EQ(reopened.page(0)->textLayer().text(), u"second\n"_s);
    reopened.page(0)->setOverlay(wordsOverlay({{u"third"_s, QRectF(72, 700, 60, 14)}}));
    EXPECT_EQ(savedTextLayer(reopened).text(), u"third\n"_s);
    // An empty overlay is not the same as setting none: it removes the overlay that the opened
    // file brought along.
    reopened.page(0)->setOverlay(PdfOverlay());
    EXPECT_EQ(savedTextLayer(reopened).text(), QString());
    EXPECT_EQ(reopened.page(0)->textLayer().text(), u"second\n"_s); // until then, as it was read
}

TEST(PdfOverlayTest, ThePageContentKeepsItsTextAndCannotShiftTheOverlay)
{
    // The page's own content leaves a doubling transform set; the overlay must not inherit it.
    MinimalPdf::Page source;
    // If the matrix leaked into the overlay, the word's box at (100, 100) of 40 x 10 would be
    // found at (200, 200) with 80 x 20.
    source.content = "2 0 0 2 0 0 cm\n" + MinimalPdf::text(36, 36, 10, "printed");
    PdfDocument document(MinimalPdf::build({source}));
    document.page(0)->setOverlay(wordsOverlay({{u"word"_s, QRectF(100, 100, 40, 10)}}));
    const PdfTextLayer layer = savedTextLayer(document);
    // The page's own text must come first and unchanged, with the overlay's words after it.
    EXPECT_TRUE(layer.text().startsWith(u"printed\n"_s)) << layer.text().toStdString();
    const qsizetype at = layer.text().indexOf(u"word"_s);
    ASSERT_GE(at, 0);
    expectNear(layer.boundsOfRange(at, 4), QRectF(100, 100, 40, 10), 1);
    EXPECT_EQ(document.page(0)->textLayer().text(), u"printed\n"_s);
}

TEST(PdfOverlayTest, VisibleMarksAreDrawnOnlyWhenAskedFor)
{
    const auto document = blankDocument();
    const std::shared_ptr<PdfPage> page = document->page(0);
    // 61 x 79 is about a tenth of the 612 x 792 page, so one pixel stands for roughly 10 points.
    const QImage blank = page->render(QSize(61, 79));
    PdfOverlay overlay;
    QPainterPath plate;
    plate.addRoundedRect(QRectF(100, 100, 400, 100), 10, 10);
    // A red of 0.65 is 165.75 of 255, which gives the 166 expected from the rendered pixel.
    overlay.fillPath(plate, QColor::fromRgbF(0.65f, 0, 0));
    overlay.text(u"COPY"_s, PdfOverlay::Font::bold, 40, QPointF(120, 130), Qt::white);
    page->setOverlay(overlay);
    // Without the explicit argument the overlay stays out of the picture, even though it is set.
    EXPECT_EQ(page->render(QSize(61, 79)), blank);
    const QImage drawn = page->render(QSize(61, 79), PdfPage::Annotations::drawn, PdfPage::Overlay::drawn);
    // The plate's middle, 150 points up from the foot of a 792-point page.
    EXPECT_NEAR(QColor(drawn.pixel(20, 79 - 15)).red(), 166, 2);
    EXPECT_EQ(page->render(QSize(61, 79)), blank); // taken off again
    // Saving includes the overlay regardless of how the page was last rendered.
    EXPECT_TRUE(savedTextLayer(*document).text().contains(u"COPY"_s));
}

TEST(PdfOverlayTest, MeasuresTextInItsFont)
{
    // The letter is 0.611 em wide, which makes 6.11 at 10 points.
    EXPECT_NEAR(PdfOverlay::textWidth(u"T"_s, PdfOverlay::Font::text, 10), 6.11, 0.01);
    // Widths simply add up, with no kerning or spacing between the letters.
    EXPECT_DOUBLE_EQ(PdfOverlay::textWidth(u"TT"_s, PdfOverlay::Font::bold, 10),
                     2 * PdfOverlay::textWidth(u"T"_s, PdfOverlay::Font::bold, 10));
    EXPECT_EQ(PdfOverlay::textWidth(QString(), PdfOverlay::Font::text, 10), 0);
}
