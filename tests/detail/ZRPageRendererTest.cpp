// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPageRenderer.h"

#include "DetailTestPdfs.h"
#include "detail/ZRPageSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs the page renderer on small documents made in memory and checks what it reports: page sizes,
// rasters, selected text and search hits. Answers arrive later as signals, so a spy is set up
// before each request and then waited on for up to five seconds. open() returns a generation
// number that the opened and pageRendered signals carry first, which tells the answers for one
// file from those for another. The rotation test also holds the rasters against the page layout,
// as both must turn a page the same way.
QList<ZRPageGeometry> openedPages(ZRPageRenderer &renderer, const QByteArray &bytes)
{
    QSignalSpy opened(&renderer, &ZRPageRenderer::opened);
    const quint64 generation = renderer.open(bytes);
    EXPECT_TRUE(opened.wait(5000));
    // EXPECT_TRUE lets the helper run on after a timeout, so first() on an empty list has to be
    // prevented here.
    if (opened.isEmpty())
        return {};
    EXPECT_EQ(opened.first().at(0).toULongLong(), generation);
    return opened.first().at(1).value<QList<ZRPageGeometry>>();
}

QImage rendered(ZRPageRenderer &renderer, int page, QSize size)
{
    QSignalSpy drawn(&renderer, &ZRPageRenderer::pageRendered);
    renderer.request({ZRRenderRequest{page, size}});
    EXPECT_TRUE(drawn.wait(5000));
    if (drawn.isEmpty())
        return {};
    // The signal carries the generation, the page and the image, in this order.
    EXPECT_EQ(drawn.first().at(1).toInt(), page);
    return drawn.first().at(2).value<QImage>();
}

} // namespace

TEST(ZRPageRendererTest, OpensAPdfOffTheMainThreadAndDrawsThePagesAsked)
{
    ZRPageRenderer renderer;
    const QList<ZRPageGeometry> pages = openedPages(renderer, DetailTestPdfs::receipt(3));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1].mediaBox, QRectF(0, 0, 300, 400));
    // The last of the three pages, 300 x 400 points, at half a pixel per point.
    const QImage raster = rendered(renderer, 2, QSize(150, 200));
    EXPECT_EQ(raster.size(), QSize(150, 200));
}

TEST(ZRPageRendererTest, APictureIsOnePageOfItsSize)
{
    ZRPageRenderer renderer;
    const QList<ZRPageGeometry> pages = openedPages(renderer, DetailTestPdfs::picture(QSize(144, 72)));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].rotation, 0);
    // Only the shape is checked: 144 x 72 pixels must stay wider than high, whatever size in
    // points the page gets.
    EXPECT_GT(pages[0].mediaBox.width(), pages[0].mediaBox.height());
    EXPECT_EQ(rendered(renderer, 0, QSize(60, 30)).size(), QSize(60, 30));
}

TEST(ZRPageRendererTest, BytesThatAreNoDocumentFailToOpen)
{
    // Plain text, a PDF whose catalog has no pages, and a receipt cut off after 200 bytes.
    for (const QByteArray &bytes : {QByteArray("not a document at all"),
                                    QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj\n%%EOF"),
                                    DetailTestPdfs::receipt().left(200)}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        ZRPageRenderer renderer;
        QSignalSpy failed(&renderer, &ZRPageRenderer::openFailed);
        // If the file opens after all, the wait for the failure runs its full five seconds before
        // this spy is looked at.
        QSignalSpy opened(&renderer, &ZRPageRenderer::opened);
        renderer.open(bytes);
        // A damaged file may still yield pages MuPDF repaired; it must answer one way, never hang.
        EXPECT_TRUE(failed.wait(5000) || !opened.isEmpty());
    }
}

TEST(ZRPageRendererTest, ResultsOfAnEarlierFileAreDropped)
{
    ZRPageRenderer renderer;
    ASSERT_EQ(openedPages(renderer, DetailTestPdfs::receipt(2)).size(), 2);
    QSignalSpy drawn(&renderer, &ZRPageRenderer::pageRendered);
    // Nothing waits for these two pages: the next file is opened while they may still be in work.
    renderer.request({ZRRenderRequest{0, QSize(300, 400)}, ZRRenderRequest{1, QSize(300, 400)}});
    const QList<ZRPageGeometry> next = openedPages(renderer, DetailTestPdfs::receipt(1));
    ASSERT_EQ(next.size(), 1);
    // No raster at all is fine too; one that does arrive has to belong to the file opened last.
    for (const QList<QVariant> &signal : std::as_const(drawn))
        EXPECT_EQ(signal.at(0).toULongLong(), renderer.generation());
}

TEST(ZRPageRendererTest, SelectionGivesTheTextBetweenTwoPoints)
{
    ZRPageRenderer renderer;
    ASSERT_EQ(openedPages(renderer, DetailTestPdfs::receipt()).size(), 1);
    QSignalSpy read(&renderer, &ZRPageRenderer::selectionRead);
    // From left of "Total" to right of "EUR" on the line whose baseline is at y = 330.
    renderer.select(0, QPointF(15, 334), QPointF(200, 334));
    ASSERT_TRUE(read.wait(5000));
    const PdfTextSelection selection = read.first().at(2).value<PdfTextSelection>();
    EXPECT_EQ(selection.text.trimmed(), QStringLiteral("Total 12.50 EUR"));
    ASSERT_FALSE(selection.boxes.isEmpty());
    // Boxes are in page points with y running up. Counted from the top of the page, the line would
    // lie at about 400 - 330 = 70 and miss this strip from 300 to 360.
    EXPECT_TRUE(QRectF(0, 300, 300, 60).contains(selection.boxes.first().center()));
}

TEST(ZRPageRendererTest, FindGivesEveryOccurrenceIgnoringCase)
{
    ZRPageRenderer renderer;
    ASSERT_EQ(openedPages(renderer, DetailTestPdfs::receipt(2)).size(), 2);
    QSignalSpy found(&renderer, &ZRPageRenderer::textFound);
    renderer.find(QStringLiteral("TOTAL"));
    ASSERT_TRUE(found.wait(5000));
    const QList<ZRTextHit> hits = found.first().at(2).value<QList<ZRTextHit>>();
    ASSERT_EQ(hits.size(), 4); // "Total" and "total" on each of the two pages
    // The hits come in page order: two of page 0, then two of page 1.
    EXPECT_EQ(hits[0].page, 0);
    EXPECT_EQ(hits[3].page, 1);
    for (const ZRTextHit &hit : hits)
        EXPECT_FALSE(hit.boxes.isEmpty());
    // The spy is used again, so the first result has to go before first() can mean the second
    // search.
    found.clear();
    renderer.find(QStringLiteral("no such words"));
    ASSERT_TRUE(found.wait(5000));
    // A search without hits still answers, with an empty list, so the end of a search can always
    // be noticed here.
    EXPECT_TRUE(found.first().at(2).value<QList<ZRTextHit>>().isEmpty());
}

struct TurnedCase {
    const char *name;
    int rotation;
    QPoint darkPixel; // where the square lies in a raster at one pixel per point
};

class ZRPageRendererRotationTest : public testing::TestWithParam<TurnedCase>
{
};

TEST_P(ZRPageRendererRotationTest, DrawsTheTurnedPageWhereTheLayoutMapsIt)
{
    const TurnedCase &c = GetParam();
    ZRPageRenderer renderer;
    const QList<ZRPageGeometry> pages =
        openedPages(renderer, MinimalPdf::build({DetailTestPdfs::markedPage(c.rotation)}));
    ASSERT_EQ(pages.size(), 1);
    const QSizeF shown = pages[0].displaySize();
    // Asking for the displayed size gives one pixel per point, so distances on the page can be
    // used as pixels.
    const QImage raster = rendered(renderer, 0, shown.toSize());
    ASSERT_FALSE(raster.isNull());
    // qGray runs from 0 for black to 255 for white; the limit leaves room for soft edges.
    EXPECT_LT(qGray(raster.pixel(c.darkPixel)), 64);
    // The layout puts the square's centre at the same place.
    const ZRPageLayout layout(pages, ZRPDFDisplayMode::singlePageContinuous, 1.0, QSizeF(10, 10), 0);
    // The square covers x 0 to 20 and y 80 to 100, so its centre is (10, 90). The raster starts at
    // the page's corner, hence the subtraction. Unturned this gives (10, 10), after a quarter turn
    // (90, 10).
    const QPointF mapped = layout.pageToView(0, QPointF(10, 90)) - layout.pageRect(0).topLeft();
    EXPECT_LT(qGray(raster.pixel(mapped.toPoint())), 64);
    // The middle of the page carries no mark, so it must be light; a raster that is black all over
    // would fail here.
    EXPECT_GT(qGray(raster.pixel(raster.width() / 2, raster.height() / 2)), 200);
}

// Each pixel lies five in from the corner the square turns to. A quarter turn shows the page as
// 100 x 200 with the square at the top right, so x = 100 - 5 = 95 and y = 5.
INSTANTIATE_TEST_SUITE_P(Rotations,
                         ZRPageRendererRotationTest,
                         testing::Values(TurnedCase{"Unturned", 0, QPoint(5, 5)},
                                         TurnedCase{"Quarter", 90, QPoint(95, 5)},
                                         TurnedCase{"Half", 180, QPoint(195, 95)},
                                         TurnedCase{"ThreeQuarters", 270, QPoint(5, 195)}),
                         [](const auto &info) { return std::string(info.param.name); });
