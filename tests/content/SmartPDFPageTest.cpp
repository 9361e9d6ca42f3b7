// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPage.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPageError.h"
#include "support/MinimalPdf.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Builds a one-page PDF in memory and opens it as a SmartPDFDocument, so the tests below work on
// parsed pages and need no fixture files. Each test takes its page with smartPage(0) and then
// checks field defaults, cloning, moving into a single-page document, bitmap and image sizes,
// refused sizes, or thumbnails. The media box is in PDF points and rotate in degrees, and both
// feed straight into the expected pixel sizes.
std::unique_ptr<SmartPDFDocument> onePage(QRectF mediaBox, int rotate, const QByteArray &content = {})
{
    MinimalPdf::Page page;
    page.mediaBox = mediaBox;
    page.rotate = rotate;
    page.content = content;
    return std::make_unique<SmartPDFDocument>(MinimalPdf::build({page}));
}

const QRectF a4(0, 0, 595, 842);

// Turns the thrown error into a value that EXPECT_EQ can compare; exceptions of another type pass
// through. If nothing is thrown, ADD_FAILURE records the failure, because the fatal FAIL cannot be
// used in a function that returns a value. The case returned afterwards differs from the
// cannotCreateBitmap its caller expects.
SmartPDFPageError::Case renderError(const SmartPDFPage &page, double width, double height)
{
    try {
        page.renderBitmap(width, height);
    } catch (const SmartPDFPageError &error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "rendered";
    return SmartPDFPageError::Case::cannotCopyData;
}

} // namespace

TEST(SmartPDFPageTest, FreshPageHasTheDefaults)
{
    const auto page = std::make_shared<SmartPDFPage>();
    EXPECT_FALSE(page->id());
    EXPECT_FALSE(page->watermarkText());
    EXPECT_EQ(page->watermarkBackgroundColor(), QColor(Qt::white));
    // QColor stores 16 bits per channel and compares them exactly, so the expected value is built
    // from the same float. The 8-bit red 166 would be stored as 42662, while 0.65 becomes 42598.
    EXPECT_EQ(page->watermarkForegroundColor(), QColor::fromRgbF(0.65f, 0, 0, 1));
    EXPECT_EQ(page->textRotation(), 0);
    EXPECT_FALSE(page->foundPage());
    EXPECT_EQ(SmartPDFDocument(MinimalPdf::build({MinimalPdf::Page()})).smartPage(0)->textRotation(), 0);
}

TEST(SmartPDFPageTest, CloneCopiesContentAndFieldsButNotTheId)
{
    const auto document = onePage(a4, 90, MinimalPdf::text(72, 700, 12, "Kept"));
    const auto page = document->smartPage(0);
    page->setId(QStringLiteral("page-1"));
    page->setWatermarkText(QStringLiteral("COPY"));
    page->setWatermarkForegroundColor(Qt::blue);
    page->setWatermarkBackgroundColor(Qt::yellow);
    page->setTextRotation(90);
    SmartFoundPage found;
    found.dpi = 300;
    page->setFoundPage(found);

    const auto copy = page->clone();
    // This compares pointers. If clone returned the page itself, the field checks below would
    // compare the page with itself and prove nothing.
    ASSERT_NE(copy, page);
    EXPECT_FALSE(copy->id());
    EXPECT_EQ(copy->watermarkText(), QStringLiteral("COPY"));
    EXPECT_EQ(copy->watermarkForegroundColor(), QColor(Qt::blue));
    EXPECT_EQ(copy->watermarkBackgroundColor(), QColor(Qt::yellow));
    EXPECT_EQ(copy->textRotation(), 90);
    EXPECT_EQ(copy->foundPage()->dpi, 300);
    // This rotation comes from the PDF page built above, whereas textRotation was set through its
    // setter; a clone has to carry both.
    EXPECT_EQ(copy->rotation(), 90);
    EXPECT_EQ(copy->textLayer().text(), QStringLiteral("Kept\n"));
    // The source document keeps its page object.
    EXPECT_EQ(document->smartPage(0), page);
    EXPECT_EQ(page->document(), document.get());
}

TEST(SmartPDFPageTest, SinglePageDocumentHoldsThisPage)
{
    const auto document = onePage(a4, 0, MinimalPdf::text(72, 700, 12, "Alone"));
    const auto page = document->smartPage(0);
    const auto single = page->singlePageDocument();
    ASSERT_EQ(single->pageCount(), 1);
    // The very same page object moves into the new document, so page->document() changes with this
    // call. The source still counts one page and still yields its text, but code holding the page
    // must not expect it to point back to the source.
    EXPECT_EQ(single->smartPage(0), page);
    EXPECT_EQ(page->document(), single.get());
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_EQ(document->smartPage(0)->textLayer().text(), QStringLiteral("Alone\n"));
}

TEST(SmartPDFPageTest, RenderedSizesFollowDpiAndRotation)
{
    struct Case {
        const char *name;
        QRectF mediaBox;
        int rotate;
        int dpi;
        QSize pixels;
        QSizeF points;
    };

    // Pixels are points * dpi / 72, cut to whole numbers. At 150 dpi, 100.5 x 200 points give
    // 209.375 x 416.67 and so 209 x 416. A quarter turn swaps the sides, and a shifted box counts
    // by its size, not its origin.
    const Case cases[] = {
        {"A4At144", a4, 0, 144, QSize(1190, 1684), QSizeF(595, 842)},
        {"A4TurnedAt72", a4, 90, 72, QSize(842, 595), QSizeF(842, 595)},
        {"A4Turned270At72", a4, 270, 72, QSize(842, 595), QSizeF(842, 595)},
        {"FractionalWidthTruncated", QRectF(0, 0, 100.5, 200), 0, 150, QSize(209, 416), QSizeF(100.5, 200)},
        {"ShiftedMediaBox", QRectF(50, 50, 595, 842), 0, 72, QSize(595, 842), QSizeF(595, 842)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = onePage(c.mediaBox, c.rotate)->smartPage(0)->renderImage(c.dpi);
        EXPECT_EQ(image.size(), c.pixels);
        // Truncation costs up to a pixel, so the size in points is approximate: 209 pixels at a
        // ratio of 150 / 72 come to 100.32 points, not 100.5.
        EXPECT_NEAR(image.deviceIndependentSize().width(), c.points.width(), 0.5);
        EXPECT_NEAR(image.deviceIndependentSize().height(), c.points.height(), 0.5);
        // QImage keeps whole dots per meter, so the dpi has to be rounded back: 144 dpi is stored
        // as 5669, which gives 143.99.
        EXPECT_EQ(qRound(image.dotsPerMeterX() * 0.0254), c.dpi);
        EXPECT_EQ(image.pixel(0, 0), qRgba(255, 255, 255, 255));
    }
}

TEST(SmartPDFPageTest, BitmapsOfNoOrUnboundedSizeAreRefused)
{
    const auto document = onePage(a4, 0);
    const auto page = document->smartPage(0);
    const double inf = std::numeric_limits<double>::infinity();
    // The pairs cover zero, a negative side, 0.5 which truncates to 0, infinity, NaN and an
    // overflowing product. The last pair is finite and positive but comes to 40,010,000 pixels,
    // which is refused as well.
    const std::pair<double, double> sizes[] =
        {{0, 10}, {10, -1}, {0.5, 10}, {inf, 10}, {10, std::nan("")}, {1e18, 1e18}, {10000, 4001}};
    for (const auto &[width, height] : sizes) {
        SCOPED_TRACE(width);
        EXPECT_EQ(renderError(*page, width, height), SmartPDFPageError::Case::cannotCreateBitmap);
        EXPECT_THROW(SmartPDFPage::makeBitmap(width, height), SmartPDFPageError);
    }
    // 10.9 becomes 10, which tells truncation apart from rounding.
    EXPECT_EQ(SmartPDFPage::makeBitmap(10.9, 3.2).size(), QSize(10, 3));

    // A hostile page size must not turn into an unbounded raster either.
    const auto huge = onePage(QRectF(0, 0, 1e7, 1e7), 0);
    EXPECT_THROW(huge->smartPage(0)->renderImage(72), SmartPDFPageError);
    const auto empty = onePage(QRectF(0, 0, 0, 0), 0);
    EXPECT_THROW(empty->smartPage(0)->renderImage(72), SmartPDFPageError);
    EXPECT_THROW(document->smartPage(0)->renderImage(0), SmartPDFPageError);
}

TEST(SmartPDFPageTest, WatermarkIsNeverPartOfTheImage)
{
    // Both pages carry the same text, so the comparison covers real drawing and not two blank
    // images.
    const QByteArray content = MinimalPdf::text(72, 700, 24, "Content");
    const auto plain = onePage(a4, 0, content);
    const auto marked = onePage(a4, 0, content);
    marked->smartPage(0)->setWatermarkText(QStringLiteral("CONFIDENTIAL"));
    EXPECT_EQ(plain->smartPage(0)->renderImage(36), marked->smartPage(0)->renderImage(36));
}

TEST(SmartPDFPageTest, ThumbnailHasTheAskedSizeInPixels)
{
    // The content fills the whole page with black. Fitting 595 x 842 into 200 x 300 scales by 200
    // / 595, so the page is about 283 pixels high and some 17 rows stay transparent. Row 1 lies in
    // that margin and row 150 on the page.
    const auto document = onePage(a4, 0, "0 0 0 rg 0 0 595 842 re f");
    const QImage thumbnail = document->smartPage(0)->thumbnail72DPI(QSizeF(200, 300));
    EXPECT_EQ(thumbnail.size(), QSize(200, 300));
    EXPECT_EQ(thumbnail.devicePixelRatio(), 1.0);
    EXPECT_EQ(qAlpha(thumbnail.pixel(100, 1)), 0);   // above the fitted page
    EXPECT_LT(qGray(thumbnail.pixel(100, 150)), 64); // on the black page
    EXPECT_EQ(qAlpha(thumbnail.pixel(100, 150)), 255);
}
