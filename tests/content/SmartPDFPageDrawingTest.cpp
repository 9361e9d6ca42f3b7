// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "content/zqVisionOCR.h"
#include "foundation/ZqIsDebug.h"
#include "platform/pdf/PdfOverlay.h"
#include "support/MinimalPdf.h"
#include "support/RenderedText.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

SmartFoundItem item(const char *text, double x, double y, double w, double h)
{
    SmartFoundItem found;
    found.text = QString::fromUtf8(text);
    found.box = SmartFoundBox{x, y, w, h};
    return found;
}

// Takes width before height, while SmartFoundSize is initialised with the height first, hence the
// swapped order below.
SmartFoundPage foundPage(double w, double h, QList<SmartFoundItem> items)
{
    SmartFoundPage page;
    page.size = SmartFoundSize{h, w};
    page.items = std::move(items);
    return page;
}

std::unique_ptr<SmartPDFDocument> onePage(QRectF mediaBox)
{
    MinimalPdf::Page page;
    page.mediaBox = mediaBox;
    return std::make_unique<SmartPDFDocument>(MinimalPdf::build({page}));
}

// Copies the operations of type T out of the overlay in drawing order. T must be one of the
// alternatives of the Operation variant, otherwise std::get_if does not compile.
template <typename T> QList<T> operationsOf(const PdfOverlay &overlay)
{
    QList<T> found;
    for (const PdfOverlay::Operation &operation : overlay.operations()) {
        if (const T *op = std::get_if<T>(&operation))
            found.append(*op);
    }
    return found;
}

// Draws into a fresh overlay, so the result holds nothing but what the text layer of this page
// adds.
PdfOverlay textLayerOf(const SmartPDFPage &page)
{
    PdfOverlay overlay;
    page.drawInvisibleText(overlay);
    return overlay;
}

} // namespace

TEST(SmartPDFPageDrawingTest, ASavedImagePageWithItsFoundPageIsSearchableWhereTheWordsWereFound)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s, u"Grüße aus Köln"_s}, QSizeF(300, 120));
    const auto page = SmartPDFPage::fromImage(image);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mediaBox(), QRectF(0, 0, 300, 120));
    const auto found = zqVisionOCR::performSync(image);
    ASSERT_TRUE(found && found->items);
    // Two lines of three words each. The count is asserted first because the loop below pairs the
    // items by index.
    ASSERT_EQ(found->items->size(), 6);
    page->setFoundPage(found);

    // The found words have to survive a full round trip: written as an invisible text layer,
    // saved, parsed again and extracted from the content. Boxes may differ by up to one point, as
    // the extracted ones are measured from the text that was written and not copied from the
    // stored page.
    const QByteArray saved = page->singlePageDocument()->dataRepresentation();
    const auto reread = SmartPDFDocument::fromData(saved);
    ASSERT_TRUE(reread);
    const SmartFoundPage words = reread->smartPage(0)->extractFoundWords();
    ASSERT_TRUE(words.items);
    ASSERT_EQ(words.items->size(), found->items->size());
    for (qsizetype i = 0; i < words.items->size(); ++i) {
        const SmartFoundItem &want = found->items->at(i);
        const SmartFoundItem &got = words.items->at(i);
        SCOPED_TRACE(want.text->toStdString());
        EXPECT_EQ(got.text, want.text);
        EXPECT_NEAR(*got.box->x, *want.box->x, 1);
        EXPECT_NEAR(*got.box->y, *want.box->y, 1);
        EXPECT_NEAR(*got.box->w, *want.box->w, 1);
        EXPECT_NEAR(*got.box->h, *want.box->h, 1);
    }
    // The words are not painted: the saved page looks like the image alone.
    const auto plain = SmartPDFPage::fromImage(image);
    EXPECT_EQ(reread->smartPage(0)->renderImage(72), plain->renderImage(72));
}

TEST(SmartPDFPageDrawingTest, FoundBoxesAreScaledToThePage)
{
    const auto document = onePage(QRectF(0, 0, 500, 1000));
    const auto page = document->smartPage(0);
    // The found page is 1000 x 2000 and the media box 500 x 1000, so lengths are halved: x 100
    // becomes 50, width 300 becomes 150 and height 50 becomes 25. Found boxes count y from the
    // top, pages from the bottom, so the lower edge lies at 1000 - 100 - 25 = 875.
    page->setFoundPage(foundPage(1000, 2000, {item("word", 100, 200, 300, 50)}));
    const QList<PdfOverlay::Text> texts = operationsOf<PdfOverlay::Text>(textLayerOf(*page));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].invisible);
    EXPECT_NEAR(texts[0].origin.x(), 50, 1e-9);
    // The font size alone does not give the box width. The horizontal scale, in percent, stretches
    // or squeezes the word until its natural width fills the 150 points.
    EXPECT_NEAR(PdfOverlay::textWidth(u"word"_s, PdfOverlay::Font::text, texts[0].size)
                    * texts[0].horizontalScale / 100,
                150,
                1e-6);
    // The same box is checked once more after saving, this time from the parsed text; the range 0
    // to 4 covers the four letters of "word".
    const PdfTextLayer layer = SmartPDFDocument(document->dataRepresentation()).smartPage(0)->textLayer();
    const QRectF box = layer.boundsOfRange(0, 4);
    EXPECT_NEAR(box.x(), 50, 1);
    EXPECT_NEAR(box.y(), 875, 1);
    EXPECT_NEAR(box.width(), 150, 1);
    EXPECT_NEAR(box.height(), 25, 1);
}

TEST(SmartPDFPageDrawingTest, TheTextLayerTurnsAboutTheBoxCentre)
{
    const auto document = onePage(QRectF(0, 0, 500, 1000));
    const auto page = document->smartPage(0);
    page->setFoundPage(foundPage(500, 1000, {item("word", 0, 0, 10, 10)}));

    struct Case {
        int rotation;
        bool turns;
        QPointF corner; // where (0, 0) of the box goes
    };

    // Whole turns, such as 360, write no transform, and 450 acts like 90. A plain quarter turn
    // about the centre (250, 500) would take (0, 0) to (750, 250), outside the 500 point wide box.
    // The expected (500, 0) is a corner of the box itself, so the layer is also scaled to keep
    // filling the box.
    const Case cases[] = {
        {0, false, {0, 0}},
        {360, false, {0, 0}},
        {-360, false, {0, 0}},
        {90, true, {500, 0}},
        {450, true, {500, 0}},
        {-90, true, {0, 1000}},
        {180, true, {500, 1000}},
        {-180, true, {500, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        page->setTextRotation(c.rotation);
        const QList<PdfOverlay::Concat> turns = operationsOf<PdfOverlay::Concat>(textLayerOf(*page));
        ASSERT_EQ(turns.size(), c.turns ? 1 : 0);
        // Without a transform the list is empty and turns[0] must not be touched.
        if (!c.turns)
            continue;
        const QTransform &t = turns[0].transform;
        const QPointF centre = t.map(QPointF(250, 500));
        EXPECT_NEAR(centre.x(), 250, 1e-9);
        EXPECT_NEAR(centre.y(), 500, 1e-9);
        const QPointF corner = t.map(QPointF(0, 0));
        EXPECT_NEAR(corner.x(), c.corner.x(), 1e-9);
        EXPECT_NEAR(corner.y(), c.corner.y(), 1e-9);
    }
}

TEST(SmartPDFPageDrawingTest, IncompleteTextLayersDrawNothing)
{
    const auto document = onePage(QRectF(0, 0, 500, 1000));
    const auto page = document->smartPage(0);
    EXPECT_TRUE(textLayerOf(*page).isEmpty()); // a fresh page
    // Each layer lacks something that placing a word needs: the width of the found page, the text
    // and box of the item, visible characters, or the height of the box. Such items are left out
    // without an error, and no text is drawn.
    SmartFoundPage noWidth = foundPage(500, 1000, {item("word", 0, 0, 10, 10)});
    noWidth.size->w.reset();
    SmartFoundItem noBox = item("word", 0, 0, 10, 10);
    noBox.box->h.reset();
    for (const SmartFoundPage &layer : {noWidth,
                                        foundPage(500, 1000, {SmartFoundItem{}}),
                                        foundPage(500, 1000, {item("  \n", 0, 0, 10, 10), noBox})}) {
        page->setFoundPage(layer);
        EXPECT_TRUE(operationsOf<PdfOverlay::Text>(textLayerOf(*page)).isEmpty());
    }
    // Setting no found page removes the stored one, so the saved file has no text either.
    page->setFoundPage(std::nullopt);
    EXPECT_EQ(SmartPDFDocument(document->dataRepresentation()).smartPage(0)->textLayer().text(), QString());
}

TEST(SmartPDFPageDrawingTest, TheWatermarkSitsAtTheFootOfAnA4Page)
{
    const auto document = onePage(QRectF(0, 0, 595, 842));
    const auto page = document->smartPage(0);
    // A page without a watermark text and one with a null text both leave the overlay untouched,
    // which is why the same overlay can serve for both checks.
    PdfOverlay none;
    page->drawWatermark(none);
    EXPECT_TRUE(none.isEmpty());
    page->setWatermarkText(QString());
    page->drawWatermark(none);
    EXPECT_TRUE(none.isEmpty());

    page->setWatermarkText(u"COPY"_s);
    PdfOverlay overlay;
    page->drawWatermark(overlay);
    const QList<PdfOverlay::PathFill> paths = operationsOf<PdfOverlay::PathFill>(overlay);
    ASSERT_EQ(paths.size(), 2); // filled, then outlined
    const QRectF plate = paths[0].path.boundingRect();
    // The sizes follow from one unit, a sixtieth of the page height: 842 / 60 is about 14.03. The
    // plate is 1.5 units high, about 21.05 points, and starts 0.75 units, about 10.53 points,
    // above the lower edge. Its width is that of the bold text at size m plus 1.5 units.
    const double m = 842.0 / 60;
    EXPECT_NEAR(plate.height(), 1.5 * m, 1e-6);
    EXPECT_NEAR(plate.y(), 0.75 * m, 1e-6);
    EXPECT_NEAR(plate.width(), PdfOverlay::textWidth(u"COPY"_s, PdfOverlay::Font::bold, m) + 1.5 * m, 1e-6);
    // Taking two units off the page width before halving places the plate one unit, about 14
    // points, to the left of the exact centre.
    EXPECT_NEAR(plate.x(), (595 - 2 * m - plate.width()) / 2, 1e-6);
    EXPECT_EQ(paths[0].color, QColor::fromRgbF(0.65f, 0, 0));
    EXPECT_TRUE(paths[1].stroke);

    // Drawn on screen and saved: dark red in the plate at 72 dpi; never part of page images.
    const QImage drawn = page->renderForDisplay(QSize(595, 842));
    EXPECT_EQ(page->renderImage(72), onePage(QRectF(0, 0, 595, 842))->smartPage(0)->renderImage(72));
    // Image rows count from the top and the plate's y from the bottom, hence 842 minus the centre.
    // Three points in from the left edge the pixel shows the plate, not the letters. A red of 0.65
    // is 0.65 * 255, about 166.
    EXPECT_NEAR(QColor(drawn.pixel(int(plate.x() + 3), int(842 - plate.center().y()))).red(), 166, 3);
    EXPECT_TRUE(SmartPDFDocument(document->dataRepresentation()).string()->contains(u"COPY"_s));
}

// Saves, reopens, clones and saves again. A layer that was merely added to the existing content
// would leave "word" in the text next to "other"; the exact comparison at the end rules that out.
TEST(SmartPDFPageDrawingTest, ACloneCarriesTheLayersOnce)
{
    const auto document = onePage(QRectF(0, 0, 500, 1000));
    const auto page = document->smartPage(0);
    page->setFoundPage(foundPage(500, 1000, {item("word", 10, 10, 40, 10)}));
    const QByteArray saved = document->dataRepresentation();
    const auto reopened = SmartPDFDocument::fromData(saved);
    const auto copy = reopened->smartPage(0)->clone();
    ASSERT_NE(copy, reopened->smartPage(0));
    // The reopened page holds the saved words as content; the copy's layer replaces them when saved.
    copy->setFoundPage(foundPage(500, 1000, {item("other", 10, 10, 40, 10)}));
    EXPECT_EQ(SmartPDFDocument(copy->singlePageDocument()->dataRepresentation()).string(), u"other\n"_s);
}

TEST(SmartPDFPageDrawingTest, WithDebugOnTheSavedPageStaysClean)
{
    // The switch has to be set before anything in the process asks for it, because the answer is
    // kept after the first reading. If another test came first, this one skips itself.
    QSettings().setValue(u"Debug"_s, true);
    if (!zqIsDebug())
        GTEST_SKIP() << "the debug default was read before this test set it (run it on its own)";
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    const auto page = SmartPDFPage::fromImage(image);
    const auto plain = SmartPDFPage::fromImage(image);
    page->setFoundPage(zqVisionOCR::performSync(image));
    const PdfOverlay layer = textLayerOf(*page);
    // The overlay that goes into the file must look the same with debugging on: no filled paths
    // and only invisible text. The debug drawing belongs to the display alone, and the last check
    // shows that it was really switched on.
    EXPECT_TRUE(operationsOf<PdfOverlay::PathFill>(layer).isEmpty());
    for (const PdfOverlay::Text &text : operationsOf<PdfOverlay::Text>(layer))
        EXPECT_TRUE(text.invisible);
    const auto saved = SmartPDFDocument::fromData(page->singlePageDocument()->dataRepresentation());
    EXPECT_EQ(saved->smartPage(0)->renderImage(72), plain->renderImage(72));
    // The screen shows the debug look.
    EXPECT_NE(page->renderForDisplay(QSize(300, 100)), plain->renderForDisplay(QSize(300, 100)));
}

TEST(SmartPDFPageDrawingTest, ImagePagesKeepTheirResolutionAndOptions)
{
    const QImage image = renderedTextImage({u"x"_s}, QSizeF(100, 50));
    const auto jpeg = SmartPDFPage::fromImage(image, {{u"compressionQuality"_s, 0.5}, {u"rotation"_s, 90}});
    ASSERT_TRUE(jpeg);
    // The page takes its size from the point size of the image, not from its pixels. The rotation
    // is stored beside the media box, which stays 100 x 50 and is not turned to 50 x 100.
    EXPECT_EQ(jpeg->mediaBox(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(jpeg->rotation(), 90);
    // A given media box wins over the size of the image.
    const auto sized = SmartPDFPage::fromImage(image, {{u"mediaBox"_s, QRectF(0, 0, 200, 100)}});
    EXPECT_EQ(sized->mediaBox(), QRectF(0, 0, 200, 100));
    EXPECT_FALSE(SmartPDFPage::fromImage(QImage()));
}
