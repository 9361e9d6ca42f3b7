// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartImageExtensions.h"

#include "content/SmartPDFPageImages.h"
#include "support/RenderedText.h"
#include "support/ZqLogRecorder.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Fixes how images carry their resolution through encoding, decoding, turning and reduced
// decoding. An image's resolution follows from its pixels and its size in points, 72 dpi being one
// pixel per point. The helpers build images of a known point size, with the height derived from
// the width so that both axes agree, and find a marked pixel after a turn. The last two tests
// cover large input: a big scan is decoded whole or at a lower resolution, and an excessive
// declared size is refused.
QImage imageOf(int pixelsWide, int pixelsHigh, double pointsWide)
{
    QImage image(pixelsWide, pixelsHigh, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return smartImageWithPointSize(image, QSizeF(pointsWide, pointsWide * pixelsHigh / pixelsWide));
}

// A 4 x 2 image whose top-left pixel is red and the rest white, to tell turns apart.
QImage marked()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return smartImageWithPointSize(image, QSizeF(1, 0.5)); // 288 dpi
}

// Returns the first match, row by row. The result (-1, -1) lies outside any image, so a lost
// marker cannot match an expected position.
QPoint redPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

// Reads with Qt alone instead of smartImageFromData, to see the number the file itself stores.
int fileDotsPerMetre(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read().dotsPerMeterX();
}

} // namespace

TEST(SmartImageExtensionsTest, ResolutionIsPixelsPerPointWidthRounded)
{
    struct Case {
        int pixels;
        double points;
        double dpi;
    };

    // The value is pixels * 72 / points, rounded: 300 * 72 / 71 = 304.2 gives 304, and 1 * 72 /
    // 144 = 0.5 gives 1, not 0.
    for (const Case &c : {Case{300, 72, 300}, Case{300, 71, 304}, Case{1, 144, 1}, Case{72, 72, 72}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(smartDPI(imageOf(c.pixels, c.pixels, c.points)), c.dpi);
    }
    // A null image has no width to divide by and answers 72.
    EXPECT_EQ(smartDPI(QImage()), 72);
}

TEST(SmartImageExtensionsTest, EncodedImagesReadBackWithTheirResolution)
{
    const QImage image = imageOf(300, 150, 72); // 300 dpi

    struct Case {
        const char *name;
        std::optional<QByteArray> data;
    };

    const Case cases[] = {
        {"png", smartDataForPNG(image)},
        {"jpeg", smartDataForJPG(image, 0.8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.data);
        const auto decoded = smartImageFromData(*c.data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size(), QSize(300, 150));
        EXPECT_EQ(smartDPI(*decoded), 300);
        // The tolerance is needed because a PNG stores whole pixels per metre: 300 pixels at 11811
        // per metre are 72.0001 points, not exactly 72.
        EXPECT_NEAR(smartPointSize(*decoded).width(), 72, 0.01);
        // Decoded for text recognition, below its resolution bound: the same picture.
        const auto forRecognition = smartImageFromData(*c.data, smartOCRDpi);
        ASSERT_TRUE(forRecognition);
        EXPECT_EQ(forRecognition->size(), QSize(300, 150));
        EXPECT_NEAR(smartPointSize(*forRecognition).width(), 72, 0.01);
    }
    // pHYs carries 39.3700787 x 300 pixels per metre, cut to a whole number.
    EXPECT_EQ(fileDotsPerMetre(*smartDataForPNG(image)), 11811);
}

TEST(SmartImageExtensionsTest, AFileWithoutResolutionIs72Dpi)
{
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const auto decoded = smartImageFromData(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(smartDPI(*decoded), 72);
    // Bytes that are no image give an empty optional.
    EXPECT_FALSE(smartImageFromData("no image"));
}

TEST(SmartImageExtensionsTest, QualityOutsideTheRangeIsLoggedAndStillEncoded)
{
    const QImage image = imageOf(20, 20, 20);
    for (const double quality : {0.0, 1.5, 1.0}) {
        SCOPED_TRACE(quality);
        // A new recorder for each quality keeps the warning for one value from counting for the
        // next.
        const ZqLogRecorder recorder;
        EXPECT_TRUE(smartDataForJPG(image, quality));
        const bool warned = recorder.messages().contains(
            u"Only values between >0 and <=1 allowed, received "_s + QString::number(quality));
        // 1.0 is the upper bound and still allowed, while 0.0 and 1.5 lie outside. All three
        // produce data; only the warning differs.
        EXPECT_EQ(warned, quality != 1.0);
    }
    EXPECT_FALSE(smartDataForPNG(QImage()));
    EXPECT_FALSE(smartDataForJPG(QImage(), 0.5));
}

TEST(SmartImageExtensionsTest, RotationTurnsByQuarterTurnsAndKeepsThePointSize)
{
    struct Case {
        int degrees;
        int orientation; // 0: the same image
        QPoint red;      // where the red corner lands
    };

    // Angles count modulo 360, so -270 and 450 both act as 90, clockwise. The 4 x 2 image then
    // becomes 2 x 4 and its top-left pixel lands at the top right, (1, 0). 45 is no quarter turn
    // and leaves the image alone.
    const Case cases[] = {
        {0, 0, {0, 0}},
        {360, 0, {0, 0}},
        {45, 0, {0, 0}},
        {90, 6, {1, 0}},
        {-270, 6, {1, 0}},
        {450, 6, {1, 0}},
        {180, 3, {3, 1}},
        {-180, 3, {3, 1}},
        {270, 8, {0, 3}},
        {-90, 8, {0, 3}},
    };
    const QImage image = marked();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.degrees);
        const ZqLogRecorder recorder;
        const QImage turned = smartImageWithRotation(image, c.degrees);
        if (c.orientation == 0) {
            // Equal cache keys mean the very same image data came back, not a redrawn copy.
            EXPECT_EQ(turned.cacheKey(), image.cacheKey());
            continue;
        }
        EXPECT_TRUE(recorder.messages().contains(u"orientation "_s + QString::number(c.orientation)));
        EXPECT_EQ(redPixel(turned), c.red);
        // Orientations 6 and 8 swap width and height, in points as in pixels. The resolution
        // therefore stays: 2 pixels over 0.5 points are again 288 dpi.
        const bool odd = c.orientation != 3;
        EXPECT_EQ(smartPointSize(turned), odd ? QSizeF(0.5, 1) : QSizeF(1, 0.5));
        EXPECT_EQ(smartDPI(turned), 288);
    }
}

TEST(SmartImageExtensionsTest, A600DpiScanDecodesWholeOrAtTheRecognitionResolution)
{
    // 139 MB decoded: more than the 128 MB Qt allows by default.
    const QByteArray scan = scannedA4Jpeg({QStringLiteral("Total 12.50 EUR")}, 600);
    // 210 x 297 mm at 600 dpi are 4960.6 x 7015.7 pixels, cut to whole numbers.
    EXPECT_EQ(smartImageSizeOfData(scan), QSize(4960, 7015));
    const std::optional<QImage> whole = smartImageFromData(scan);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSize(4960, 7015));
    EXPECT_EQ(smartDPI(*whole), 600);

    const std::optional<QImage> reduced = smartImageFromData(scan, 300);
    ASSERT_TRUE(reduced);
    // Halving 7015 gives 3507.5, so one pixel of rounding is allowed.
    EXPECT_NEAR(reduced->width(), 2480, 1);
    EXPECT_NEAR(reduced->height(), 3508, 1);
    EXPECT_EQ(smartDPI(*reduced), 300);
    // Fewer pixels must not shrink the page: the size in points stays within half a point, about
    // two pixels at 300 dpi.
    EXPECT_NEAR(smartPointSize(*reduced).width(), smartPointSize(*whole).width(), 0.5);
    EXPECT_NEAR(smartPointSize(*reduced).height(), smartPointSize(*whole).height(), 0.5);

    // Below the bound nothing is enlarged.
    const std::optional<QImage> small = smartImageFromData(scannedA4Jpeg({}, 150), 300);
    ASSERT_TRUE(small);
    EXPECT_EQ(smartDPI(*small), 150);
}

TEST(SmartImageExtensionsTest, APictureDeclaringTooManyPixelsIsRefusedUndecoded)
{
    const QByteArray huge = pngDeclaring(100'000, 100'000);
    // The data is tiny although it declares ten thousand million pixels, so the length of the
    // input says nothing about the memory a decode would need.
    EXPECT_LT(huge.size(), 100);
    EXPECT_EQ(smartImageSizeOfData(huge), QSize(100'000, 100'000));
    ZqLogRecorder log;
    EXPECT_FALSE(smartImageFromData(huge));
    EXPECT_FALSE(smartImageFromData(huge, 300));
    // One warning for each of the two decode calls. Asking for a lower resolution does not get
    // round the limit, and reading the declared size logs no refusal.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("#image refused")).size(), 2);
    EXPECT_FALSE(smartImageSizeOfData("no picture at all"));
}
