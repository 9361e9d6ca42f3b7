// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmbeddedImage.h"

#include "content/PDFReadError.h"
#include "content/RawDecodingError.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/ImagePdf.h"
#include "support/ZqLogRecorder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs the extraction of a page's embedded images on small PDFs built in memory. A typical test
// builds a page with ImagePdf::onePage, walks it with extractedFrom and compares the kind, stored
// bytes, layout or pixels of what came back under each resource name. Images that cannot be
// decoded show up only in the log, so tests that look there create a ZqLogRecorder before the
// walk. extractImages throws when the page's resources cannot be read, whereas the page's own
// extractEmbeddedImages logs that and gives an empty list.
struct Extracted {
    EmbeddedImage image;
    QString name;
};

std::vector<Extracted> extractedFrom(const QByteArray &pdf)
{
    SmartPDFDocument document(pdf);
    std::vector<Extracted> found;
    // The callback receives references, so image and name are copied into found, which outlives
    // the document opened here.
    extractImages(*document.smartPage(0), [&found](const EmbeddedImage &image, const QString &name) {
        found.push_back({image, name});
    });
    return found;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray cmykJpeg()
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/pdf/cmyk-cyan-8x8.jpg"));
    // A fixture that cannot be opened gives empty bytes, which the caller has to check before
    // using them.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one warning the walk gave, which names the decoding error.
QStringList warnings(const ZqLogRecorder &log)
{
    return log.messages(ZqLogLevel_warning, u"Error "_s);
}

} // namespace

TEST(EmbeddedImageTest, AJpegWithoutColourSpaceComesAsItsStoredBytesUnderItsName)
{
    const QByteArray bytes = ImagePdf::jpeg(filled(QSize(16, 8), Qt::red));
    const auto found = extractedFrom(ImagePdf::onePage(
        {{"Scan7", ImagePdf::image("/Width 16 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode", bytes)}}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, u"Scan7"_s);
    EXPECT_EQ(found[0].image.kind, EmbeddedImage::Kind::jpg);
    // JPEG loses detail with each encoding, so equal bytes show that the picture was passed
    // through and not drawn anew.
    EXPECT_EQ(found[0].image.data, bytes);
}

TEST(EmbeddedImageTest, AJpegIsRedrawnInTheDeviceSpaceItDeclaresAndKeptWithAnUnknownOne)
{
    const QByteArray cmyk = cmykJpeg();
    ASSERT_FALSE(cmyk.isEmpty());
    const QByteArray rgb = ImagePdf::jpeg(filled(QSize(8, 8), Qt::blue));
    const QByteArray entries = "/Width 8 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode ";
    ZqLogRecorder log;
    const auto found = extractedFrom(ImagePdf::onePage({
        {"Cmyk", ImagePdf::image(entries + "/ColorSpace /DeviceCMYK", cmyk)},
        {"Cal", ImagePdf::image(entries + "/ColorSpace /CalRGB", rgb)},
        // Three components cannot be drawn in a four-component space: the stored bytes stay.
        {"Mismatch", ImagePdf::image(entries + "/ColorSpace /DeviceCMYK", rgb)},
    }));
    // The indexes below rely on the images coming in the order they were listed, not sorted by
    // name: Cal would otherwise stand before Cmyk.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].image.kind, EmbeddedImage::Kind::raw);
    ASSERT_TRUE(found[0].image.colorSpace);
    EXPECT_EQ(found[0].image.colorSpace->family(), PdfColorSpace::Family::deviceCMYK);
    // Cyan has no red and full green and blue. The bounds leave room for JPEG loss and colour
    // conversion.
    const QColor pixel = found[0].image.image.pixelColor(4, 4);
    EXPECT_LT(pixel.red(), 40);
    EXPECT_GT(pixel.green(), 215);
    EXPECT_GT(pixel.blue(), 215);
    EXPECT_EQ(found[1].image.kind, EmbeddedImage::Kind::jpg);
    EXPECT_EQ(found[1].image.data, rgb);
    EXPECT_EQ(found[2].image.kind, EmbeddedImage::Kind::jpg);
    // Keeping the stored bytes is a regular result, even for the mismatch, and must not be logged
    // as an error.
    EXPECT_TRUE(warnings(log).isEmpty());
}

TEST(EmbeddedImageTest, FormsAreSkippedWithTheImagesInside)
{
    const QByteArray inner =
        ImagePdf::image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x80");
    // The form is object 5, its image object 7 (after the page's own image, object 6).
    const QByteArray form = ImagePdf::stream(
        "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Inner 7 0 R >> >>",
        "/Inner Do");
    ZqLogRecorder log;
    // The objects are numbered in the order they are listed: the form is 5, Own is 6 and the extra
    // image 7. Another picture on the page would move the inner image to 8, and the reference
    // written in the form would have to follow.
    const auto found = extractedFrom(ImagePdf::onePage(
        {{"Form", form},
         {"Own", ImagePdf::image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x10")}},
        {inner}));
    // Walking into the form would add Inner as a second image.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, u"Own"_s);
    EXPECT_TRUE(warnings(log).isEmpty());
}

TEST(EmbeddedImageTest, RawSamplesAreLaidOutByTheirColourSpaceAndDepth)
{
    // 100 x 50 pixels of three bytes make 15000 bytes. Setting the first byte of each triple gives
    // pure red.
    QByteArray rgb(300 * 50, '\0');
    for (qsizetype i = 0; i < rgb.size(); i += 3)
        rgb[i] = char(0xFF);
    // 10 pixels of 1 bit in 2 bytes a row: black, white, black ...
    const QByteArray gray("\x55\x40\x55\x40", 4);
    const auto found = extractedFrom(ImagePdf::onePage({
        {"Rgb", ImagePdf::image("/Width 100 /Height 50 /BitsPerComponent 8 /ColorSpace /DeviceRGB", rgb)},
        {"Bits", ImagePdf::image("/Width 10 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray", gray)},
    }));
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0].image.layout);
    // Three components of 8 bits make 24 bits a pixel, and 100 pixels make 300 bytes a row.
    EXPECT_EQ(found[0].image.layout->bitsPerPixel, 24);
    EXPECT_EQ(found[0].image.layout->bytesPerRow, 300);
    EXPECT_EQ(found[0].image.image.size(), QSize(100, 50));
    EXPECT_EQ(found[0].image.image.pixel(99, 49), qRgb(255, 0, 0));
    ASSERT_TRUE(found[1].image.layout);
    // Ten bits do not fit one byte, so the row is rounded up to two, and the last six bits are
    // padding.
    EXPECT_EQ(found[1].image.layout->bytesPerRow, 2);
    EXPECT_EQ(found[1].image.image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(found[1].image.image.pixel(1, 0), qRgb(255, 255, 255));
    // Pixel 9 is the second bit of its row's second byte. 0x40 is 01000000, so that bit is set and
    // the pixel is white.
    EXPECT_EQ(found[1].image.image.pixel(9, 1), qRgb(255, 255, 255));
}

TEST(EmbeddedImageTest, UndecodableImagesAreLoggedAndSkippedWhileTheOthersCome)
{
    // The entries go into the image's dictionary, and logged is the entire message expected for
    // it.
    struct Case {
        const char *entries;
        QByteArray samples;
        const char *logged;
    };

    // The length has to be given: the first byte is zero, and without a length the constructor
    // would take the text to end there.
    const QByteArray gray4("\x00\x40\x80\xff", 4);
    // Four bytes are just what 2 x 2 pixels of 8 bits need, so the colour space rows cannot fail
    // for want of samples. A table up to index 255 in DeviceRGB needs 256 x 3 = 768 bytes and gets
    // three. The same four bytes fall short for 2 x 3 gray pixels, which need 6, and for 2 x 2 RGB
    // pixels, which need 12. A width of 3000000000 exceeds a signed 32-bit integer, and 65536 x
    // 65536 pixels exceed an unsigned one.
    const std::vector<Case> cases{
        {"/Width 2 /Height 2 /BitsPerComponent 8 /Filter /ASCIIHexDecode",
         "00408 0FF>",
         "Error noColorSpace([\"ASCIIHexDecode\"])"},
        {"/Width 2 /Height 2 /BitsPerComponent 8", gray4, "Error noColorSpace(nil)"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/DeviceRGB]",
         gray4,
         "Error unknownColorSpace(\"DeviceRGB\")"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /Pattern",
         gray4,
         "Error unknownColorSpace(\"Pattern\")"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 256 <00>]",
         gray4,
         "Error corruptColorSpace"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 1 7]",
         gray4,
         "Error noLookupTable"},
        // The table must hold a colour for every index up to the highest.
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 255 <FF0000>]",
         gray4,
         "Error corruptColorSpace"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/ICCBased 5]",
         gray4,
         "Error corruptColorSpace"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace [/Lab << /Range [0 1] >>]",
         gray4,
         "Error corruptColorSpace"},
        {"/Width 2 /BitsPerComponent 8 /ColorSpace /DeviceGray", gray4, "Error cannotReadSize"},
        {"/Width 2 /Height 2.5 /BitsPerComponent 8 /ColorSpace /DeviceGray", gray4, "Error cannotReadSize"},
        {"/Width 2 /Height 2 /ColorSpace /DeviceGray", gray4, "Error cannotReadBitsPerComponent"},
        // Fewer samples than the rows need: nothing is read past their end.
        {"/Width 2 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceGray",
         gray4,
         "Error cannotConstructImage"},
        {"/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
         gray4,
         "Error cannotConstructImage"},
        // Sizes whose rows or pixels pass any bound, and a depth no image has.
        {"/Width 3000000000 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceCMYK",
         gray4,
         "Error cannotConstructImage"},
        {"/Width 65536 /Height 65536 /BitsPerComponent 1 /ColorSpace /DeviceGray",
         gray4,
         "Error cannotConstructImage"},
        {"/Width -2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
         gray4,
         "Error cannotConstructImage"},
        {"/Width 2 /Height 2 /BitsPerComponent 3 /ColorSpace /DeviceGray",
         gray4,
         "Error cannotConstructImage"},
        {"/Width 2 /Height 2 /BitsPerComponent 16 /ColorSpace [/Indexed /DeviceGray 1 <00FF>]",
         gray4,
         "Error cannotConstructImage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        // A new recorder for each case keeps the warnings of earlier cases out of the comparison
        // below.
        ZqLogRecorder log;
        // Good is listed after Bad, so it is found only if the walk goes on past the failure.
        const auto found = extractedFrom(ImagePdf::onePage({
            {"Bad", ImagePdf::image(c.entries, c.samples)},
            {"Good",
             ImagePdf::image("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x10")},
        }));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].name, u"Good"_s);
        // Comparing the whole list also fails on a second warning, not just on a wrong text.
        EXPECT_EQ(warnings(log), QStringList{QString::fromLatin1(c.logged)});
    }
}

TEST(EmbeddedImageTest, ColourTablesProfilesLabAndDecodeArraysGiveTheirColours)
{
    struct Case {
        const char *entries;
        QByteArray samples;
        QRgb first;
    };

    // Sample 1 picks the second table entry, 0000FF, which is blue. In the Lab case 0xFF is full
    // lightness, and 0x80 maps to -128 + 128 = 0 on both colour axes, which gives white. Decode [1
    // 0] turns the gray sample 0 into white. For DeviceRGB that array would need six numbers, so
    // it is ignored and black stays black.
    const std::vector<Case> cases{
        {"/ColorSpace [/Indexed /DeviceRGB 1 <00FF00 0000FF>]", QByteArray("\x01", 1), qRgb(0, 0, 255)},
        // A table longer than the indexes need is fine; the table may be a stream (object 6).
        {"/ColorSpace [/Indexed /DeviceRGB 0 6 0 R]", QByteArray("\x00", 1), qRgb(255, 255, 0)},
        {"/ColorSpace [/ICCBased 7 0 R]", QByteArray("\x00\xff\x00", 3), qRgb(0, 255, 0)},
        {"/ColorSpace [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>]",
         QByteArray("\xff\x80\x80", 3),
         qRgb(255, 255, 255)},
        {"/ColorSpace /DeviceGray /Decode [1 0]", QByteArray("\x00", 1), qRgb(255, 255, 255)},
        // A Decode array of the wrong length is not read past its end: it is dropped.
        {"/ColorSpace /DeviceRGB /Decode [1 0]", QByteArray("\x00\x00\x00", 3), qRgb(0, 0, 0)},
    };
    // Highest index 0 needs only the first three bytes, FF FF 00 for yellow. The other three are
    // the surplus that must do no harm.
    const QByteArray table = ImagePdf::stream("", QByteArray("\xff\xff\x00\x00\x00\x00", 6));
    // These bytes are no ICC profile, so the expected green has to come from the other entries of
    // the stream.
    const QByteArray profile = ImagePdf::stream("/N 3 /Alternate /DeviceRGB", "not really a profile");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        // The image is object 5, so table and profile become 6 and 7, the numbers the cases refer
        // to. Swapping them would break both references.
        const auto found = extractedFrom(ImagePdf::onePage(
            {{"Im",
              ImagePdf::image(QByteArray("/Width 1 /Height 1 /BitsPerComponent 8 ") + c.entries, c.samples)}},
            {table, profile}));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].image.image.pixel(0, 0), c.first);
    }
}

TEST(EmbeddedImageTest, APageWithoutResourcesFailsAndGivesNoPictures)
{
    // The last argument makes onePage leave out the page's resources, which is different from
    // resources without pictures, tested at the end.
    const QByteArray pdf = ImagePdf::onePage({}, {}, false);
    SmartPDFDocument document(pdf);
    try {
        extractImages(*document.smartPage(0), [](const EmbeddedImage &, const QString &) {});
        // Reached only if extractImages returns normally, which would let a missing exception pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const PDFReadError &error) {
        EXPECT_EQ(error.errorCase(), PDFReadError::Case::couldNotReadResources);
    }
    // Created after the direct call, so that the one warning compared below comes from
    // extractEmbeddedImages.
    ZqLogRecorder log;
    EXPECT_TRUE(document.smartPage(0)->extractEmbeddedImages().isEmpty());
    EXPECT_EQ(warnings(log), QStringList{u"Error couldNotReadResources"_s});
    // Resources without XObjects are no error.
    EXPECT_TRUE(SmartPDFDocument(ImagePdf::onePage({})).smartPage(0)->extractEmbeddedImages().isEmpty());
}

TEST(EmbeddedImageTest, PicturesAreDeclaredAtThreeHundredDotsPerInch)
{
    const QByteArray scan = ImagePdf::jpeg(filled(QSize(2480, 3508), Qt::white), 50);
    const QByteArray raw(30 * 20, '\x40');
    // One picture is a JPEG without a colour space and the other has raw samples, so both kinds of
    // result are checked for their resolution.
    SmartPDFDocument document(ImagePdf::onePage({
        {"Scan", ImagePdf::image("/Width 2480 /Height 3508 /BitsPerComponent 8 /Filter /DCTDecode", scan)},
        {"Raw", ImagePdf::image("/Width 30 /Height 20 /BitsPerComponent 8 /ColorSpace /DeviceGray", raw)},
    }));
    const QList<QImage> images = document.smartPage(0)->extractEmbeddedImages();
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].size(), QSize(2480, 3508));
    // A point is 1/72 inch, so at 300 dots per inch the width is 2480 x 72 / 300 = 595.2 points
    // and the height 3508 x 72 / 300 = 841.92. The size in pixels stays as stored.
    EXPECT_NEAR(smartPointSize(images[0]).width(), 595.2, 0.01);
    EXPECT_NEAR(smartPointSize(images[0]).height(), 841.92, 0.01);
    EXPECT_EQ(smartDPI(images[0]), 300);
    EXPECT_EQ(images[1].size(), QSize(30, 20));
    // The small picture follows the same rule, 30 x 72 / 300 = 7.2, so the resolution does not
    // depend on the size of the picture.
    EXPECT_NEAR(smartPointSize(images[1]).width(), 7.2, 0.01);
}
