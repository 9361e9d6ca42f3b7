// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SearchablePDF.h"

#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "support/RenderedText.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A PNG file that names the image's resolution.
QByteArray pngOf(const QImage &image)
{
    return smartDataForPNG(image).value_or(QByteArray());
}

// A scan of pageCount pages without any text layer, each page a picture of "Page n".
QByteArray scannedPdf(int pageCount)
{
    SmartPDFDocument document;
    for (int index = 0; index < pageCount; ++index) {
        const QImage image = renderedTextImage({u"Page %1"_s.arg(index + 1)}, QSizeF(200, 100), 72);
        EXPECT_TRUE(document.insertPage(SmartPDFPage::fromImage(image), index));
    }
    return document.dataRepresentation();
}

// Stands in for the recognizer: one word per image, named by the call ("word1", "word2", ...), at the top
// left; refuses the calls listed in refused.
struct CountingRecognizer {
    QList<int> refused;
    int calls = 0;

    PageRecognizer recognizer()
    {
        return [this](const QImage &image,
                      std::optional<QSizeF> pointSize,
                      const std::function<bool()> &) -> std::optional<SmartFoundPage> {
            ++calls;
            if (refused.contains(calls))
                return std::nullopt;
            const QSizeF size = pointSize.value_or(QSizeF(image.deviceIndependentSize()));
            SmartFoundPage page;
            page.size = SmartFoundSize::fromSize(size);
            page.items = QList<SmartFoundItem>{
                SmartFoundItem::make(u"word%1"_s.arg(calls), QRectF(10, 10, size.width() / 2, 20))};
            return page;
        };
    }
};

// Each page's own text as a reader finds it in the bytes.
QStringList pageTexts(const QByteArray &pdf)
{
    const std::unique_ptr<SmartPDFDocument> document = SmartPDFDocument::fromData(pdf);
    EXPECT_TRUE(document);
    QStringList texts;
    for (int index = 0; document && index < document->pageCount(); ++index) {
        const SmartFoundPage words = document->smartPage(index)->extractFoundWords();
        QStringList line;
        for (const SmartFoundItem &item : words.items.value_or(QList<SmartFoundItem>()))
            line.append(item.text.value_or(QString()));
        texts.append(line.join(u' '));
    }
    return texts;
}

} // namespace

TEST(SearchablePDFTest, PictureBecomesOnePageWithItsWordsAsText)
{
    const QImage image = renderedTextImage({u"Total 12.50"_s}, QSizeF(300, 200), 150);
    CountingRecognizer recognizer;
    const std::optional<SearchablePDF> result =
        makeSearchablePDF(pngOf(image), SearchableSource::image, recognizer.recognizer());
    ASSERT_TRUE(result);
    EXPECT_EQ(recognizer.calls, 1);
    EXPECT_EQ(result->recognisedPages, 1);
    EXPECT_EQ(pageTexts(result->data), QStringList{u"word1"_s});
    EXPECT_TRUE(result->text.contains(u"word1"_s));
    // The feature script reads the recognised words themselves.
    EXPECT_EQ(result->found.source, u"ocr"_s);
    EXPECT_FALSE(result->found.text.has_value());
    ASSERT_TRUE(result->found.pages);
    ASSERT_EQ(result->found.pages->size(), 1);
    EXPECT_EQ(result->found.pages->first().items->first().text, u"word1"_s);
    PdfDocument written(result->data);
    EXPECT_NEAR(written.page(0)->mediaBox().width(), 300, 0.5);
    EXPECT_TRUE(written.creator().value_or(QString()).contains(u'/')) << "the application and its version";
}

TEST(SearchablePDFTest, AJpegPictureIsPutOnItsPageAsStored)
{
    // A colour and a grey JPEG go on the page as their files stand, at their point size; a PNG of the
    // same picture is encoded from its pixels.
    const QImage image = renderedTextImage({u"Total 12.50"_s}, QSizeF(300, 200), 150);
    for (const QImage &picture : {image, image.convertToFormat(QImage::Format_Grayscale8)}) {
        const QByteArray jpeg = smartDataForJPG(picture, 0.8).value_or(QByteArray());
        ASSERT_FALSE(jpeg.isEmpty());
        CountingRecognizer recognizer;
        const std::optional<SearchablePDF> result =
            makeSearchablePDF(jpeg, SearchableSource::image, recognizer.recognizer());
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->data.contains(jpeg));
        EXPECT_LT(result->data.size(), jpeg.size() + 20000);
        EXPECT_EQ(pageTexts(result->data), QStringList{u"word1"_s});
        PdfDocument written(result->data);
        EXPECT_NEAR(written.page(0)->mediaBox().width(), 300, 0.5);
        EXPECT_NEAR(written.page(0)->mediaBox().height(), 200, 0.5);
    }
    CountingRecognizer recognizer;
    const std::optional<SearchablePDF> fromPng =
        makeSearchablePDF(pngOf(image), SearchableSource::image, recognizer.recognizer());
    ASSERT_TRUE(fromPng);
    EXPECT_FALSE(fromPng->data.contains("/DCTDecode"));
    // A JPEG that names a turn of its pixels is not put on the page as stored: the page would not turn it.
    // (Qt's writer stores no orientation, so the Exif block naming a half turn is put in here.)
    const QByteArray exifHalfTurn = QByteArray::fromHex("ffe10022457869660000"
                                                        "4d4d002a00000008"
                                                        "0001011200030000000100030000"
                                                        "00000000");
    const QByteArray stored = smartDataForJPG(image, 0.8).value_or(QByteArray());
    const QByteArray turned = stored.left(2) + exifHalfTurn + stored.mid(2);
    const std::optional<SearchablePDF> fromTurned =
        makeSearchablePDF(turned, SearchableSource::image, recognizer.recognizer());
    ASSERT_TRUE(fromTurned);
    EXPECT_FALSE(fromTurned->data.contains(turned));
}

TEST(SearchablePDFTest, OnlyTheFirstThreePagesOfAScanAreRead)
{
    struct Case {
        const char *name;
        QList<int> refused;
        QStringList texts;
        int recognised;
    };

    const Case cases[] = {
        {"all read", {}, {u"word1"_s, u"word2"_s, u"word3"_s, {}, {}}, 3},
        // A refused page keeps its picture alone and still is one of the three.
        {"second refused", {2}, {u"word1"_s, {}, u"word3"_s, {}, {}}, 2},
    };
    const QByteArray scan = scannedPdf(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CountingRecognizer recognizer;
        recognizer.refused = c.refused;
        const std::optional<SearchablePDF> result =
            makeSearchablePDF(scan, SearchableSource::pdf, recognizer.recognizer());
        ASSERT_TRUE(result);
        EXPECT_EQ(recognizer.calls, 3);
        EXPECT_EQ(result->recognisedPages, c.recognised);
        EXPECT_EQ(pageTexts(result->data), c.texts);
    }
}

TEST(SearchablePDFTest, UnreadableOrCancelledGivesNothing)
{
    const QImage image = renderedTextImage({u"Total"_s}, QSizeF(100, 50), 72);

    struct Case {
        const char *name;
        QByteArray data;
        SearchableSource source;
        bool cancelled;
    };

    const Case cases[] = {
        {"picture bytes that are none", "\x89PNG\r\n\x1A\nnot really", SearchableSource::image, false},
        {"a picture read as a PDF", pngOf(image), SearchableSource::pdf, false},
        {"a PDF read as a picture", scannedPdf(1), SearchableSource::image, false},
        {"cancelled", pngOf(image), SearchableSource::image, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CountingRecognizer recognizer;
        EXPECT_FALSE(
            makeSearchablePDF(c.data, c.source, recognizer.recognizer(), [&] { return c.cancelled; }));
    }
}

TEST(SearchablePDFTest, TheRecognitionOfAPageSeesTheCancel)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    // Not cancelled when the page is begun; cancelled once the recognition runs.
    int asked = 0;
    const ZqLogRecorder recorder;
    EXPECT_FALSE(makeSearchablePDF(pngOf(image), SearchableSource::image, defaultPageRecognizer(), [&asked] {
        return ++asked > 1;
    }));
    EXPECT_EQ(recorder.messages(ZqLogLevel_warning, u"Tesseract OCR error after perform"_s).size(), 1);
}
