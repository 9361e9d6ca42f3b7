// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfImageSamples.h"

#include <gtest/gtest.h>

#include <limits>

// Checks the path from raw image samples to a picture. A layout is first computed from width,
// height, bit depth and component count, and is refused when the numbers cannot describe an image.
// Colour spaces are built separately and refuse parameters of the wrong size. The decoder then
// takes layout, colour space, optional decode ranges and bytes together, and must refuse a set
// that does not agree. Failure is an empty result at each of these steps.
TEST(PdfImageSamplesTest, RowsAreWholeBytesOfTheirPixels)
{
    // A row is width * bits * components rounded up to whole bytes: 10 one-bit pixels take 10 bits
    // and so 2 bytes, and 5 four-bit pixels take 20 bits and so 3 bytes.
    struct Case {
        qint64 width;
        qint64 bits;
        int components;
        int bitsPerPixel;
        qint64 bytesPerRow;
    };

    for (const Case &c :
         {Case{100, 8, 3, 24, 300}, Case{10, 1, 1, 1, 2}, Case{3, 16, 4, 64, 24}, Case{5, 4, 1, 4, 3}}) {
        SCOPED_TRACE(c.width);
        const auto layout = pdfRawImageLayout(c.width, 50, c.bits, c.components);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(layout->bytesPerRow, c.bytesPerRow);
    }
}

TEST(PdfImageSamplesTest, SizesBeyondAnyImageAreRefusedBeforeAnythingIsAllocated)
{
    // Any multiplication by more than one overflows this value, so the size check has to happen
    // without computing the plain product first.
    constexpr qint64 huge = std::numeric_limits<qint64>::max();

    struct Case {
        qint64 width;
        qint64 height;
        qint64 bits;
        int components;
    };

    // The sizes fail one by one: a row too long, too many rows, a product that overflows although
    // each factor fits, one column over the accepted square, then zero and negative sides. The
    // rest are bit depths of 3 and 32 and component counts of 0 and 5, all on a harmless 5 x 5
    // image so that nothing else can cause the refusal.
    for (const Case &c : {Case{huge, 1, 16, 4},
                          Case{1, huge, 8, 1},
                          Case{huge / 2, 3, 8, 1},
                          Case{(qint64(1) << 14) + 1, qint64(1) << 14, 8, 1},
                          Case{0, 5, 8, 1},
                          Case{5, -1, 8, 1},
                          Case{5, 5, 3, 1},
                          Case{5, 5, 32, 1},
                          Case{5, 5, 8, 0},
                          Case{5, 5, 8, 5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << ' ' << c.bits << ' ' << c.components);
        EXPECT_FALSE(pdfRawImageLayout(c.width, c.height, c.bits, c.components));
    }
    // The square of 16384 x 16384, or 268435456 pixels, is still accepted; the list above holds
    // the same square with one more column.
    EXPECT_TRUE(pdfRawImageLayout(qint64(1) << 14, qint64(1) << 14, 8, 1));
}

TEST(PdfImageSamplesTest, ColourSpacesRefuseTablesAndPointsTheirSamplesCannotUse)
{
    const PdfColorSpace rgb = PdfColorSpace::deviceRGB();
    // The second argument is the highest index, not the count: 1 means two entries of three RGB
    // bytes, so 6 bytes fit and 5 do not.
    EXPECT_TRUE(PdfColorSpace::indexed(rgb, 1, QByteArray(6, '\0')));
    EXPECT_FALSE(PdfColorSpace::indexed(rgb, 1, QByteArray(5, '\0')));
    // The table has the right length for 257 entries, so only the index above 255 can be the
    // reason for the refusal.
    EXPECT_FALSE(PdfColorSpace::indexed(rgb, 256, QByteArray(257 * 3, '\0')));
    EXPECT_FALSE(PdfColorSpace::indexed(rgb, -1, QByteArray(3, '\0')));
    const auto indexed = PdfColorSpace::indexed(PdfColorSpace::deviceGray(), 0, QByteArray(1, '\0'));
    ASSERT_TRUE(indexed);
    // An indexed space cannot serve as the base of another one, even with a table of fitting
    // length.
    EXPECT_FALSE(PdfColorSpace::indexed(*indexed, 0, QByteArray(1, '\0')));
    EXPECT_FALSE(PdfColorSpace::iccBased(2, {}, std::nullopt));
    // The alternate space must have as many components as the profile: CMYK has 4, not 3.
    EXPECT_FALSE(PdfColorSpace::iccBased(3, {}, PdfColorSpace::deviceCMYK()));
    EXPECT_TRUE(PdfColorSpace::iccBased(4, {}, std::nullopt));
    // A white point needs three numbers, a black point three and the a/b range four; each refused
    // call is short in just one of them.
    EXPECT_FALSE(PdfColorSpace::lab({0.95, 1}, std::nullopt, std::nullopt));
    EXPECT_FALSE(PdfColorSpace::lab({0.95, 1, 1.09}, QList<double>{0, 0}, std::nullopt));
    EXPECT_FALSE(PdfColorSpace::lab({0.95, 1, 1.09}, std::nullopt, QList<double>{-100, 100, -100}));
    EXPECT_TRUE(
        PdfColorSpace::lab({0.95, 1, 1.09}, QList<double>{0, 0, 0}, QList<double>{-100, 100, -100, 100}));
}

TEST(PdfImageSamplesTest, SamplesAreReadAtTheirDepthThroughTheirDecodeRanges)
{
    const auto gray16 = pdfRawImageLayout(2, 1, 16, 1);
    ASSERT_TRUE(gray16);
    // The length 4 is passed explicitly because the samples contain zero bytes, which would
    // otherwise end the string early. Each pixel takes two bytes here: 0xffff is white and 0x0000
    // black.
    const auto image = pdfDecodeRawImage(*gray16,
                                         PdfColorSpace::deviceGray(),
                                         std::nullopt,
                                         QByteArray("\xff\xff\x00\x00", 4));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(1, 0), qRgb(0, 0, 0));

    const auto cmyk = pdfRawImageLayout(1, 1, 8, 4);
    ASSERT_TRUE(cmyk);
    // Full magenta ink alone takes away green, which leaves red and blue at 255.
    const auto magenta = pdfDecodeRawImage(*cmyk,
                                           PdfColorSpace::deviceCMYK(),
                                           std::nullopt,
                                           QByteArray("\x00\xff\x00\x00", 4));
    ASSERT_TRUE(magenta);
    EXPECT_EQ(magenta->pixel(0, 0), qRgb(255, 0, 255));

    const auto twoBits = pdfRawImageLayout(4, 1, 2, 1);
    ASSERT_TRUE(twoBits);
    // 0x1b is 00 01 10 11 in bits, so the four samples are 0, 1, 2 and 3. The range {1, 0}
    // reverses them: the first becomes white and the last black.
    const auto inverted =
        pdfDecodeRawImage(*twoBits, PdfColorSpace::deviceGray(), QList<double>{1, 0}, QByteArray("\x1b", 1));
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(inverted->pixel(3, 0), qRgb(0, 0, 0));
}

TEST(PdfImageSamplesTest, TooFewSamplesOrALayoutOfAnotherSpaceAreRefused)
{
    const auto layout = pdfRawImageLayout(3, 2, 8, 3);
    ASSERT_TRUE(layout);
    const PdfColorSpace rgb = PdfColorSpace::deviceRGB();
    // Three RGB pixels take 9 bytes a row, and two rows take 18; one byte less must be refused
    // rather than read past.
    EXPECT_TRUE(pdfDecodeRawImage(*layout, rgb, std::nullopt, QByteArray(18, '\0')));
    EXPECT_FALSE(pdfDecodeRawImage(*layout, rgb, std::nullopt, QByteArray(17, '\0')));
    EXPECT_FALSE(pdfDecodeRawImage(*layout, PdfColorSpace::deviceGray(), std::nullopt, QByteArray(18, '\0')));
    // A layout is a plain struct that callers can change. One byte per row contradicts its own
    // three pixels of 24 bits, so the decoder has to check the fields again.
    PdfRawImageLayout forged = *layout;
    forged.bytesPerRow = 1;
    EXPECT_FALSE(pdfDecodeRawImage(forged, rgb, std::nullopt, QByteArray(18, '\0')));
    const auto index16 = pdfRawImageLayout(1, 1, 16, 1);
    const auto indexed = PdfColorSpace::indexed(rgb, 0, QByteArray(3, '\0'));
    ASSERT_TRUE(index16 && indexed);
    // Two bytes are enough for one 16-bit sample, so the refusal comes from the depth: 16 bits are
    // accepted for grey but not for table indices.
    EXPECT_FALSE(pdfDecodeRawImage(*index16, *indexed, std::nullopt, QByteArray(2, '\0')));
}
