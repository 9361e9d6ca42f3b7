// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfPage.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "support/MinimalPdf.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// Builds small PDFs in memory and checks what a page reports and draws: boxes, rotation, text
// positions, selection, search, annotations and pixels. Two coordinate systems meet here: text and
// boxes are in page space with y up and ignore the rotation, while rendered images have y down and
// are turned by it. Some tests edit the generated bytes before parsing to get files the builder
// would not write. The last test runs extraction and rendering on two threads at once, each with
// its own document.
QByteArray onePage(int rotate, QRectF mediaBox, const QByteArray &content, QList<QByteArray> annotations = {})
{
    MinimalPdf::Page page;
    page.rotate = rotate;
    page.mediaBox = mediaBox;
    page.content = content;
    page.annotations = annotations;
    return MinimalPdf::build({page});
}

// Size in points. Tests also search the generated file for this box as the text "/MediaBox [0 0
// 595 842]", so changing the numbers here means changing those strings.
const QRectF a4(0, 0, 595, 842);

// The limits 64 and 192 leave a gap on purpose: a half-covered grey pixel at an edge is neither
// black nor white and fails both checks.
bool isBlack(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

bool isWhite(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) > 192;
}

} // namespace

TEST(PdfPageTest, MediaBoxAndRotationAsTheFileGivesThem)
{
    PdfDocument document(onePage(90, QRectF(50, 50, 595, 842), {}));
    const auto page = document.page(0);
    EXPECT_EQ(page->mediaBox(), QRectF(50, 50, 595, 842));
    EXPECT_EQ(page->rotation(), 90);

    // Rotations are brought into the range from 0 to below 360: -90 becomes 270, 450 becomes 90
    // and -180 becomes 180.
    const std::pair<int, int> rotations[] =
        {{0, 0}, {90, 90}, {-90, 270}, {450, 90}, {180, 180}, {-180, 180}};
    for (const auto &[given, expected] : rotations) {
        SCOPED_TRACE(given);
        page->setRotation(given);
        EXPECT_EQ(page->rotation(), expected);
    }
    QByteArray missing = onePage(0, a4, {});
    // With no media box in the file, the page falls back to Letter, 612 x 792 points.
    missing.replace("/MediaBox [0 0 595 842]", "");
    EXPECT_EQ(PdfDocument(missing).page(0)->mediaBox(), QRectF(0, 0, 612, 792));
    QByteArray empty = onePage(0, a4, {});
    // A box that is present but empty is reported as it stands; the Letter fallback applies only
    // when the entry is missing.
    empty.replace("/MediaBox [0 0 595 842]", "/MediaBox [0 0 0 0]");
    EXPECT_EQ(PdfDocument(empty).page(0)->mediaBox(), QRectF(0, 0, 0, 0));
}

TEST(PdfPageTest, TextBoundsStayInPageSpaceWhateverTheRotation)
{
    const QByteArray content = MinimalPdf::text(100, 700, 12, "Invoice");
    QRectF unrotated;
    // 0 has to come first, because that pass fills the reference box which the turned pages are
    // compared with.
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotate);
        PdfDocument document(onePage(rotate, a4, content));
        const PdfTextLayer layer = document.page(0)->textLayer();
        ASSERT_EQ(layer.text(), QStringLiteral("Invoice\n"));
        // The 7 characters of the word, without the line break that ends the line.
        const QRectF bounds = layer.boundsOfRange(0, 7);
        EXPECT_NEAR(bounds.left(), 100, 0.5);
        EXPECT_LT(bounds.top(), 700); // the descender goes below the baseline
        // top() is the smaller y, so the box reaches from below the baseline at 700 to above 708.
        EXPECT_GT(bounds.bottom(), 708);
        EXPECT_NEAR(bounds.width(), 38.016, 0.01); // Helvetica "Invoice": 3168 / 1000 em at 12 points
        if (rotate == 0)
            unrotated = bounds;
        EXPECT_NEAR(bounds.left(), unrotated.left(), 0.01);
        EXPECT_NEAR(bounds.top(), unrotated.top(), 0.01);
        EXPECT_NEAR(bounds.width(), unrotated.width(), 0.01);
        EXPECT_NEAR(bounds.height(), unrotated.height(), 0.01);
        ASSERT_EQ(layer.lines().size(), 1);
        EXPECT_EQ(layer.lines()[0].text, QStringLiteral("Invoice"));
        EXPECT_NEAR(layer.lines()[0].bounds.left(), 100, 0.5);
    }
}

TEST(PdfPageTest, SelectionAndSearchSpeakPageSpaceWhateverTheRotation)
{
    const QByteArray content =
        MinimalPdf::text(100, 700, 12, "Invoice no 17") + MinimalPdf::text(100, 600, 12, "INVOICE");
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotate);
        PdfDocument document(onePage(rotate, a4, content));
        const std::shared_ptr<PdfPage> page = document.page(0);
        // The word starts at x = 100 and is about 38 points wide, so the drag from 95 to 140
        // covers it and ends in the space after it. That space may be selected too, which is why
        // the text is trimmed.
        const PdfTextSelection selection = page->textSelection(QPointF(95, 704), QPointF(140, 704));
        EXPECT_EQ(selection.text.trimmed(), QStringLiteral("Invoice"));
        ASSERT_FALSE(selection.boxes.isEmpty());
        EXPECT_NEAR(selection.boxes.first().left(), 100, 0.5);
        // Dragging over an empty part of the page selects nothing instead of snapping to the
        // nearest word.
        EXPECT_TRUE(page->textSelection(QPointF(300, 300), QPointF(310, 300)).text.isEmpty());
        // Each hit is a list of boxes rather than one box. Hits come in the order of the text, so
        // the one at y = 700 precedes the one at 600.
        const QList<QList<QRectF>> hits = page->findText(QStringLiteral("invoice"));
        ASSERT_EQ(hits.size(), 2); // letter case ignored
        EXPECT_NEAR(hits[0].first().left(), 100, 0.5);
        EXPECT_GT(hits[0].first().bottom(), 700);
        EXPECT_LT(hits[1].first().bottom(), 700);
        // An empty search text matches nothing, rather than matching at every position.
        EXPECT_TRUE(page->findText(QString()).isEmpty());
    }
}

TEST(PdfPageTest, TextBoundsKeepAShiftedMediaBoxOrigin)
{
    // Both positions are absolute page coordinates; the media box origin of (50, 50) must not be
    // subtracted from them.
    QByteArray content = MinimalPdf::text(150, 750, 12, "Shifted");
    content.append(MinimalPdf::text(150, 60, 12, "Low"));
    MinimalPdf::Page page;
    page.mediaBox = QRectF(50, 50, 595, 842);
    page.content = content;
    page.rotate = 0;
    // A crop box smaller than the media box must not move what we measure.
    QByteArray pdf = MinimalPdf::build({page});
    pdf.replace("/Rotate 0", "/Rotate 0 /CropBox [100 100 400 800]");
    PdfDocument document(pdf);
    const PdfTextLayer layer = document.page(0)->textLayer();
    ASSERT_EQ(layer.lines().size(), 2);
    EXPECT_NEAR(layer.lines()[0].bounds.left(), 150, 0.5);
    EXPECT_NEAR(layer.lines()[0].bounds.top(), 750 - 3.59, 0.1); // the font's descender
    EXPECT_NEAR(layer.lines()[1].bounds.left(), 150, 0.5);
    // The baseline at 60 lies under the crop box's lower edge of 100, so this also shows that text
    // outside the crop box is still extracted.
    EXPECT_NEAR(layer.lines()[1].bounds.top(), 60 - 3.59, 0.1);
}

TEST(PdfPageTest, RangesOfCharactersOutsideTheBasicPlane)
{
    // The layer keeps one box per UTF-16 unit. The emoji takes two units that share the same box,
    // and the line break has a null box, which makes five boxes for five units.
    PdfTextLayer layer(
        QStringLiteral("a\U0001F600b\n"),
        {QRectF(0, 0, 1, 1), QRectF(1, 0, 2, 1), QRectF(1, 0, 2, 1), QRectF(3, 0, 1, 1), QRectF()},
        {});
    EXPECT_EQ(layer.boundsOfRange(1, 2), QRectF(1, 0, 2, 1));
    // The union of a, emoji and b runs from x = 0 to 3 + 1 = 4; the shared box is not counted
    // twice.
    EXPECT_EQ(layer.boundsOfRange(0, 4), QRectF(0, 0, 4, 1));
    // The range 4, 1 is the line break alone, which has no box. The next ones run past the end,
    // start before the text or are empty, and all give a null box instead of failing.
    EXPECT_TRUE(layer.boundsOfRange(4, 1).isNull());
    EXPECT_TRUE(layer.boundsOfRange(4, 2).isNull());
    EXPECT_TRUE(layer.boundsOfRange(-1, 2).isNull());
    EXPECT_TRUE(layer.boundsOfRange(0, 0).isNull());
}

TEST(PdfPageTest, DrawsTheMediaBoxTurnedByTheRotation)
{
    // A black block in the lower left corner of the media box.
    struct Case {
        // One rendering: page and content go in, the image must have the given size, and one pixel
        // in the block and one outside it are probed. The pixel positions count from the top left.
        int rotate;
        QRectF mediaBox;
        QByteArray content;
        QSize size;
        QPoint black;
        QPoint white;
    };

    const QByteArray corner = "0 0 0 rg 0 0 100 50 re f";
    const QByteArray shiftedCorner = "0 0 0 rg 50 50 100 50 re f";
    // Unrotated, the 50-point block fills the image rows from 792 to 841. A clockwise turn of 90
    // moves it to the top left, 180 to the top right and 270 to the bottom right. At double size
    // its right edge lies at x = 200, hence the probes at 190 and 210.
    const Case cases[] = {
        {0, a4, corner, QSize(595, 842), QPoint(10, 835), QPoint(10, 10)},
        {90, a4, corner, QSize(842, 595), QPoint(10, 10), QPoint(10, 585)},
        {180, a4, corner, QSize(595, 842), QPoint(585, 10), QPoint(10, 835)},
        {270, a4, corner, QSize(842, 595), QPoint(835, 585), QPoint(10, 10)},
        {0, QRectF(50, 50, 595, 842), shiftedCorner, QSize(595, 842), QPoint(10, 835), QPoint(120, 835)},
        {0, a4, corner, QSize(1190, 1684), QPoint(190, 1600), QPoint(210, 1600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate);
        PdfDocument document(onePage(c.rotate, c.mediaBox, c.content));
        const QImage image = document.page(0)->render(c.size);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_TRUE(isBlack(image, c.black.x(), c.black.y()));
        EXPECT_TRUE(isWhite(image, c.white.x(), c.white.y()));
        // The background is painted opaque white; a transparent one could pass for another colour
        // elsewhere.
        EXPECT_EQ(qAlpha(image.pixel(c.white)), 255);
    }
}

TEST(PdfPageTest, RefusesRastersWithoutBound)
{
    PdfDocument document(onePage(0, a4, {}));
    // 8000 x 5000, or 40 million pixels, is accepted below, and one more row is not. 2^30 squared
    // is far beyond 32 bits, so the product must not wrap round to a small number. Zero and
    // negative sides are reported as the same case.
    for (const QSize size : {QSize(0, 100), QSize(100, -1), QSize(8000, 5001), QSize(1 << 30, 1 << 30)}) {
        SCOPED_TRACE(size.width());
        try {
            document.page(0)->render(size);
            // Reached only when render returns normally; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "rendered";
        } catch (const PdfError &error) {
            EXPECT_EQ(error.errorCase(), PdfError::Case::tooLarge);
        }
    }
    EXPECT_EQ(document.page(0)->render(QSize(8000, 5000)).size(), QSize(8000, 5000));
}

TEST(PdfPageTest, ListsAndDrawsAnnotations)
{
    // The dictionary has colours but no appearance stream, so the black pixel checked below has to
    // come from the interior colour /IC.
    const QByteArray square = "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /Contents (Checked) "
                              "/IC [0 0 0] /C [0 0 0] >>";
    PdfDocument document(onePage(0, a4, {}, {square}));
    const QList<PdfAnnotation> annotations = document.page(0)->annotations();
    ASSERT_EQ(annotations.size(), 1);
    EXPECT_EQ(annotations[0].subtype, QStringLiteral("Square"));
    // The file gives two corners, 10 10 and 60 60, which become an origin with a width and height
    // of 50.
    EXPECT_EQ(annotations[0].rect, QRectF(10, 10, 50, 50));
    EXPECT_EQ(annotations[0].contents, QStringLiteral("Checked"));
    const QImage image = document.page(0)->render(QSize(595, 842));
    // At one pixel per point, page y = 35 is row 842 - 35 = 807, counted from the top.
    EXPECT_TRUE(isBlack(image, 35, 842 - 35));
}

TEST(PdfPageTest, SinglePageDataHoldsOnlyThatPage)
{
    MinimalPdf::Page first;
    first.content = MinimalPdf::text(10, 10, 12, "One");
    MinimalPdf::Page second;
    second.rotate = 90;
    second.mediaBox = QRectF(50, 50, 200, 300);
    second.content = MinimalPdf::text(60, 60, 12, "Two");
    PdfDocument document(MinimalPdf::build({first, second}));
    // Index 1 is the second page; in the new document it becomes index 0. Its rotation and shifted
    // media box differ from the first page's, so taking the wrong page would show.
    PdfDocument single(document.page(1)->singlePageData());
    ASSERT_EQ(single.pageCount(), 1);
    EXPECT_EQ(single.page(0)->textLayer().text(), QStringLiteral("Two\n"));
    EXPECT_EQ(single.page(0)->rotation(), 90);
    EXPECT_EQ(single.page(0)->mediaBox(), QRectF(50, 50, 200, 300));
}

TEST(PdfPageTest, StandalonePageIsBlankLetter)
{
    PdfPage page;
    // A page needs no document: it has a size, an empty text layer and can be rendered on its own.
    EXPECT_EQ(page.document(), nullptr);
    EXPECT_EQ(page.mediaBox(), QRectF(0, 0, 612, 792));
    EXPECT_TRUE(page.textLayer().text().isEmpty());
    EXPECT_TRUE(isWhite(page.render(QSize(61, 79)), 30, 40));
}

TEST(PdfPageTest, TwoThreadsExtractAtOnce)
{
    QList<QByteArray> pdfs;
    for (const char *word : {"Alpha", "Omega"}) {
        QList<MinimalPdf::Page> pages;
        for (int i = 0; i < 20; ++i) {
            MinimalPdf::Page page;
            // Numbered words make a lost, repeated or swapped page visible in the joined text.
            page.content = MinimalPdf::text(72, 700, 12, QByteArray(word) + QByteArray::number(i));
            pages.append(page);
        }
        pdfs.append(MinimalPdf::build(pages));
    }
    // Each thread writes only its own slot, so no lock is needed.
    QString results[2];
    auto work = [&](int which) {
        // The document is opened on the thread that uses it and is not shared with the other one.
        PdfDocument document(pdfs[which]);
        QString all;
        for (int round = 0; round < 3; ++round) {
            // Cleared for each round, so the result holds the text of the last round only and not
            // three copies.
            all.clear();
            for (int i = 0; i < document.pageCount(); ++i) {
                all += document.page(i)->textLayer().text();
                // The picture is not looked at; rendering between extractions makes the two
                // threads overlap in both kinds of work.
                document.page(i)->render(QSize(60, 84));
            }
        }
        results[which] = all;
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    // Both threads must be joined before the results are read, and before the locals they refer to
    // go away.
    first.join();
    second.join();
    EXPECT_TRUE(results[0].startsWith(QStringLiteral("Alpha0\nAlpha1\n")));
    EXPECT_TRUE(results[1].startsWith(QStringLiteral("Omega0\nOmega1\n")));
    EXPECT_TRUE(results[1].endsWith(QStringLiteral("Omega19\n")));
}
