// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartPDFPageImages.h"

#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pixels are points * dpi / 72, cut to whole numbers: 100 x 200 points at 300 dpi give 416 x 833.
// Because of that rounding the exact point size is attached to the image separately. A black pixel
// in each seventh row keeps the image from being one plain colour.
QImage imageAt(QSizeF points, int dpi)
{
    QImage image(int(points.width() * dpi / 72), int(points.height() * dpi / 72), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); y += 7)
        image.setPixel(y % image.width(), y, qRgb(0, 0, 0));
    return smartImageWithPointSize(image, points);
}

std::unique_ptr<SmartPDFDocument> onePage(QRectF mediaBox, QList<QByteArray> annotations = {})
{
    MinimalPdf::Page page;
    page.mediaBox = mediaBox;
    page.annotations = annotations;
    return std::make_unique<SmartPDFDocument>(MinimalPdf::build({page}));
}

// The third argument is the target resolution the tests below calculate with: at 144 dpi a point
// is two pixels. Changing it changes their expected sizes.
const SmartPDFSqueezeMode medium(u"medium"_s,
                                 u"Medium"_s,
                                 144,
                                 50,
                                 SmartPDFSqueezeColors::colors,
                                 SmartPDFSqueezeMethod::best);

} // namespace

TEST(SmartPDFPageImagesTest, APresetBringsTheImageDownToItsResolutionAndKeepsThePointSize)
{
    // The image comes in with 416 x 833 pixels and leaves with 100 * 144 / 72 = 200 by 400. Its
    // point size must stay the same, or it would change its size on a page.
    const SmartImageMeta meta = optimizeImage(imageAt(QSizeF(100, 200), 300), &medium);
    EXPECT_EQ(meta.image.size(), QSize(200, 400));
    EXPECT_EQ(smartPointSize(meta.image), QSizeF(100, 200));
    EXPECT_NE(meta.mode, SmartImageMetaMode::undefined);
    EXPECT_LT(meta.count, SmartImageMeta::notEncoded);
}

TEST(SmartPDFPageImagesTest, ImagesAreNeverBroughtUp)
{
    // At 72 dpi the image is already below the preset's 144, so its pixels stay as they are.
    const SmartImageMeta meta = optimizeImage(imageAt(QSizeF(100, 200), 72), &medium);
    EXPECT_EQ(meta.image.size(), QSize(100, 200));
    EXPECT_EQ(smartPointSize(meta.image), QSizeF(100, 200));
}

TEST(SmartPDFPageImagesTest, WithoutAPresetTheImageStaysAsItIs)
{
    const QImage image = imageAt(QSizeF(100, 200), 300);
    const SmartImageMeta meta = optimizeImage(image, nullptr);
    // Equal cache keys mean that both images share the same pixel data: without a preset nothing
    // is copied or converted.
    EXPECT_EQ(meta.image.cacheKey(), image.cacheKey());
    EXPECT_EQ(meta.count, 9223372036854775807);
    EXPECT_EQ(meta.mode, SmartImageMetaMode::undefined);
}

TEST(SmartPDFPageImagesTest, APageIsRenderedAtThePresetResolution)
{
    const auto document = onePage(QRectF(0, 0, 100, 200));
    const auto meta = optimizeImage(*document->smartPage(0), medium);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->image.size(), QSize(200, 400));
    EXPECT_EQ(smartPointSize(meta->image), QSizeF(100, 200));
}

TEST(SmartPDFPageImagesTest, TheRecognitionImageIs300DpiAtThePageAspect)
{
    struct Case {
        QRectF box;
        QSize pixels;
    };

    for (const Case &c :
         {Case{QRectF(0, 0, 595, 842), QSize(2479, 3508)}, Case{QRectF(0, 0, 200, 100), QSize(833, 416)}}) {
        SCOPED_TRACE(c.box.width());
        const auto image = ocrPageImage(*onePage(c.box)->smartPage(0));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.pixels);
        EXPECT_EQ(smartDPI(*image), 300);
    }
    // 300 dpi would give 121 million pixels (A0 gives 139 million): the resolution comes down to stay
    // below the pixels recognition reads at.
    const auto huge = ocrPageImage(*onePage(QRectF(0, 0, 2640, 2640))->smartPage(0));
    ASSERT_TRUE(huge);
    EXPECT_LE(qint64(huge->width()) * huge->height(), smartOCRMaxPixels);
    // The lower bound makes sure that the resolution is not reduced further than needed: more than
    // nine tenths of the permitted pixels must be used.
    EXPECT_GT(qint64(huge->width()) * huge->height(), smartOCRMaxPixels * 9 / 10);
}

TEST(SmartPDFPageImagesTest, PageImagesLeaveAnnotationsOut)
{
    const QByteArray note = "<< /Type /Annot /Subtype /Square /Rect [10 10 90 90] /C [1 0 0] /IC [1 0 0] >>";
    const auto plain = onePage(QRectF(0, 0, 100, 100));
    const auto annotated = onePage(QRectF(0, 0, 100, 100), {note});
    const auto expected = smartPageImage(*plain->smartPage(0), 72);
    const auto actual = smartPageImage(*annotated->smartPage(0), 72);
    ASSERT_TRUE(expected && actual);
    EXPECT_EQ(*actual, *expected);
    // Rendering the page directly does show the square, which proves that the annotation is
    // drawable and that the equality above comes from leaving it out.
    EXPECT_NE(annotated->smartPage(0)->renderImage(72), *expected); // drawn where they are wanted
}

TEST(SmartPDFPageImagesTest, TheRecognitionImageOfARecord)
{
    const QImage original = imageAt(QSizeF(100, 200), 300);
    const auto document = onePage(QRectF(0, 0, 595, 842));
    const std::shared_ptr<SmartPDFPage> page = document->smartPage(0);
    {
        SCOPED_TRACE("both: the image, turned");
        // The image wins when there is a page as well. A quarter turn swaps the sides, so 100 x
        // 200 points become 200 x 100.
        const auto image = smartOCRImage(original, page.get(), 90);
        ASSERT_TRUE(image);
        EXPECT_EQ(smartPointSize(*image), smartPointSize(original).transposed());
    }
    {
        SCOPED_TRACE("a page: rendered turned, its rotation put back");
        // The page already stands at 90 degrees and the requested 90 are added to that. The page
        // object is shared with the document, so its own rotation has to be back at 90 after the
        // rendering.
        page->setRotation(90);
        const auto image = smartOCRImage(std::nullopt, page.get(), 90);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(2479, 3508)); // 180 degrees in all: upright again
        EXPECT_EQ(page->rotation(), 90);
    }
    {
        SCOPED_TRACE("neither");
        const ZqLogRecorder recorder;
        EXPECT_FALSE(smartOCRImage(std::nullopt, nullptr, 0));
        EXPECT_TRUE(recorder.messages().contains(u"No matching original found"_s));
    }
}

TEST(SmartPDFPageImagesTest, ResamplingAnImageWithoutPixelsGivesItBack)
{
    // Set up before the call so that it catches the message. A null image comes back as null, and
    // the log is what tells the failure.
    const ZqLogRecorder recorder;
    EXPECT_TRUE(smartImageTransform(QImage(), 144).isNull());
    EXPECT_TRUE(recorder.messages().contains(u"Error getting the image"_s));
}
