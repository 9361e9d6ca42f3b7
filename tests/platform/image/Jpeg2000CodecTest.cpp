// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/image/Jpeg2000Codec.h"

#include <gtest/gtest.h>

namespace
{

// Encodes a small generated picture and decodes it again to check pixels, size and resolution. The
// same picture, scaled up, shows the effect of quality, and cut-off copies of its data show that
// damaged input gives no result.
QImage pattern()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The largest values, 39 * 6 = 234 and 29 * 8 = 232, still fit a colour byte. Blue flips
        // at each pixel, so any loss of detail shows.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0));
    }
    return image;
}

} // namespace

TEST(Jpeg2000CodecTest, LosslessDataGivesThePixelsAndTheResolutionBack)
{
    const auto data = Jpeg2000Codec::encode(pattern(), 1, 300);
    ASSERT_TRUE(data);
    EXPECT_TRUE(Jpeg2000Codec::isJpeg2000(*data));
    const auto decoded = Jpeg2000Codec::decode(*data);
    ASSERT_TRUE(decoded);
    // QImage compares formats too, so the decoded image is brought to that of the pattern first.
    EXPECT_EQ(decoded->image.convertToFormat(QImage::Format_RGB32), pattern());
    ASSERT_TRUE(decoded->dpi);
    EXPECT_NEAR(*decoded->dpi, 300, 0.01);
}

TEST(Jpeg2000CodecTest, LowerQualityGivesSmallerData)
{
    QImage large = pattern().scaled(400, 300);
    const auto best = Jpeg2000Codec::encode(large, 1, 72);
    const auto poor = Jpeg2000Codec::encode(large, 0.2, 72);
    ASSERT_TRUE(best && poor);
    EXPECT_LT(poor->size(), best->size());
    const auto decoded = Jpeg2000Codec::decode(*poor);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->image.size(), large.size());
}

TEST(Jpeg2000CodecTest, HighResolutionsKeepTheirValue)
{
    for (const double dpi : {72.0, 600.0, 2400.0}) {
        SCOPED_TRACE(dpi);
        const auto decoded = Jpeg2000Codec::decode(*Jpeg2000Codec::encode(pattern(), 1, dpi));
        ASSERT_TRUE(decoded && decoded->dpi);
        // The tolerance grows with the value: 0.072 at 72 dpi and 2.4 at 2400 dpi.
        EXPECT_NEAR(*decoded->dpi, dpi, dpi * 0.001);
    }
}

TEST(Jpeg2000CodecTest, DataThatIsNoJpeg2000IsRefused)
{
    const auto good = Jpeg2000Codec::encode(pattern(), 1, 72);
    ASSERT_TRUE(good);
    // The last two start as valid data and break off, so recognising the beginning is not enough
    // to accept them.
    for (const QByteArray &bad :
         {QByteArray(), QByteArray("not an image"), good->left(40), good->left(good->size() / 2)}) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(Jpeg2000Codec::decode(bad));
    }
    EXPECT_FALSE(Jpeg2000Codec::encode(QImage(), 1, 72));
}
