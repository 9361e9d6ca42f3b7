// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/CandidateReadings.h"

#include "content/SearchablePDF.h"
#include "content/SmartImageExtensions.h"
#include "platform/ocr/OcrError.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "support/RecognisedReceiptPage.h"
#include "support/RenderedText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

SmartFoundPage receiptPage()
{
    return recognisedReceiptPage(u"20/03/2013"_s, u"12.50"_s, 0.7);
}

// Stands in for the engine: records each crop and scale, and reads the date's line (the crop's top
// above 100 pixels) as dateText, the other as "Total 12.50".
struct RecordingReader {
    QString dateText = u"Date 20/03/2018"_s;
    QList<QRect> crops;
    QList<double> scales;
    QList<bool> lineModel; // whether each was read with the English line model
    bool fails = false;

    CandidateReadings::RegionReader reader()
    {
        return [this](const QImage &, int, const OcrSettings &settings, const QRect &crop, double scale) {
            crops.append(crop);
            scales.append(scale);
            lineModel.append(settings.englishLineModel);
            if (fails)
                throw OcrError(OcrError::Case::recognitionFailed, u"stand-in"_s);
            return OcrReading{crop.top() < 100 ? dateText : u"Total 12.50"_s, 0.9};
        };
    }
};

} // namespace

TEST(CandidateReadingsTest, TheLinesOfTheBestDateAndTotalAreReadAgainWhereTheyStandInThePicture)
{
    // The picture has twice the pixels of the page's points.
    QImage image(600, 400, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    RecordingReader reading;
    const SmartFoundPage page = CandidateReadings::added(image, receiptPage(), {}, reading.reader());
    ASSERT_TRUE(page.readings);
    // Each line in every way it is read again, its box that of its words.
    ASSERT_TRUE(page.dateReadings);
    ASSERT_EQ(page.readings->size() + page.dateReadings->size(), reading.crops.size());
    ASSERT_GE(reading.crops.size(), 4);
    QSet<QString> texts;
    for (const SmartFoundItem &item : *page.readings) {
        texts.insert(item.text.value_or(QString()));
        EXPECT_EQ(item.cf, 0.9);
        const QRectF box = item.box->rect().value_or(QRectF());
        EXPECT_TRUE(box == QRectF(20, 40, 210, 12) || box == QRectF(20, 100, 180, 12)) << box.x() << box.y();
    }
    EXPECT_EQ(texts, (QSet<QString>{u"Date 20/03/2018"_s, u"Total 12.50"_s}));
    // The crops are in pixels, around the line's words, and never larger than the picture.
    for (const QRect &crop : reading.crops) {
        EXPECT_TRUE(image.rect().contains(crop));
        EXPECT_LE(crop.left(), 40);
        EXPECT_TRUE(crop.contains(QRect(40, 80, 420, 24)) || crop.contains(QRect(40, 200, 360, 24)));
        EXPECT_LT(crop.height(), 60);
    }
    // The print is brought to other heights than its own 24 pixels.
    for (double scale : reading.scales)
        EXPECT_GT(scale, 1.5);
    // The page's words are as they were.
    EXPECT_EQ(page.items->size(), 4);
}

TEST(CandidateReadingsTest, TheDatesLineIsReadOnceMoreWithTheEnglishLineModel)
{
    QImage image(600, 400, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    RecordingReader reading;
    const SmartFoundPage page = CandidateReadings::added(image, receiptPage(), {}, reading.reader());
    // Per line (the date's above 100 pixels), how often it was read, and how often with the line model.
    QMap<bool, std::pair<int, int>> reads;
    for (qsizetype i = 0; i < reading.crops.size(); ++i) {
        auto &[all, withLineModel] = reads[reading.crops[i].top() < 100];
        ++all;
        withLineModel += reading.lineModel[i] ? 1 : 0;
    }
    EXPECT_EQ(reads.value(true).second, 1);
    EXPECT_EQ(reads.value(true).first, reads.value(false).first + 1);
    EXPECT_EQ(reads.value(false).second, 0);
    // That reading is the date's alone, apart from the readings every way gives.
    ASSERT_TRUE(page.dateReadings);
    ASSERT_EQ(page.dateReadings->size(), 1);
    EXPECT_EQ(page.dateReadings->at(0).text, u"Date 20/03/2018"_s);
    EXPECT_EQ(page.dateReadings->at(0).box->rect(), QRectF(20, 40, 210, 12));
    EXPECT_EQ(page.readings->size(), reading.crops.size() - 1);
}

TEST(CandidateReadingsTest, NothingIsReadWithoutWordsOrASizeOrWhenCancelled)
{
    QImage image(600, 400, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    SmartFoundPage empty = receiptPage();
    empty.items = QList<SmartFoundItem>{};
    SmartFoundPage sizeless = receiptPage();
    sizeless.size.reset();
    for (const SmartFoundPage &page : {empty, sizeless}) {
        RecordingReader reading;
        EXPECT_FALSE(CandidateReadings::added(image, page, {}, reading.reader()).readings);
        EXPECT_TRUE(reading.crops.isEmpty());
    }
    RecordingReader reading;
    EXPECT_FALSE(
        CandidateReadings::added(image, receiptPage(), {}, reading.reader(), [] { return true; }).readings);
    EXPECT_TRUE(reading.crops.isEmpty());
}

TEST(CandidateReadingsTest, AReadingThatFailsIsLeftOut)
{
    QImage image(600, 400, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    RecordingReader reading;
    reading.fails = true;
    const SmartFoundPage page = CandidateReadings::added(image, receiptPage(), {}, reading.reader());
    EXPECT_FALSE(page.readings);
    EXPECT_GE(reading.crops.size(), 4); // every reading was tried
    EXPECT_EQ(page.items->size(), 4);
}

TEST(CandidateReadingsTest, TheImportsRecognitionReadsTheDateAndTotalLinesAgain)
{
    // The road the import takes with a picture: its page's readings give the date and the total again.
    const QImage image =
        renderedTextImage({u"SHOP"_s, u"Date 20/03/2018"_s, u"Bread 2.50"_s, u"TOTAL 12.50"_s},
                          QSizeF(300, 160),
                          200);
    const std::optional<SearchablePDF> searchable =
        makeSearchablePDF(smartDataForPNG(image).value_or(QByteArray()),
                          SearchableSource::image,
                          defaultPageRecognizer());
    ASSERT_TRUE(searchable);
    ASSERT_EQ(searchable->found.pages->size(), 1);
    const SmartFoundPage &page = searchable->found.pages->at(0);
    ASSERT_TRUE(page.readings);
    QString read;
    for (const SmartFoundItem &item : *page.readings)
        read += item.text.value_or(QString()) + u'\n';
    EXPECT_TRUE(read.contains(u"20/03/2018"_s)) << read.toStdString();
    EXPECT_TRUE(read.contains(u"12.50"_s)) << read.toStdString();
}
