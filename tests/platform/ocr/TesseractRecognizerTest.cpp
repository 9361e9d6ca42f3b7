// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/TesseractRecognizer.h"

#include "platform/ocr/OcrError.h"
#include "support/RenderedText.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Draws known print into images in memory, has Tesseract read it and compares the words, boxes and
// confidences that come back. The helpers carry most tests: textAt places text at chosen points,
// texts reduces a line to its word strings, and lineWith finds a line by one of its words. Second
// readings of doubtful words start from a genuine first reading that a test then damages by hand,
// so the boxes still point at real print. The remaining tests cover refused input, cancelling,
// threads and language names. The eng and deu trained data must be installed for the suite to
// pass.
QStringList texts(const OcrLine &line)
{
    QStringList words;
    for (const OcrWord &word : line.words)
        words.append(word.text);
    return words;
}

// The picture is never filled, so its pixels are arbitrary and the outcome has to come from the
// languages alone. If nothing is thrown, the failure is recorded and recognitionFailed is
// returned, which differs from the languageUnavailable the caller expects.
OcrError::Case errorOf(const OcrSettings &settings)
{
    try {
        TesseractRecognizer::recognize(QImage(10, 10, QImage::Format_RGB32), 300, settings);
    } catch (const OcrError &error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "recognised with " << settings.languages.toStdString();
    return OcrError::Case::recognitionFailed;
}

// Text drawn at 300 dpi at the given points (left, baseline) on a page of pointSize.
QImage textAt(const QList<std::pair<QPointF, QString>> &texts, QSizeF pointSize)
{
    // The .0 matters: 300 / 72 in integers would be 4, while the page needs 4.1667 pixels to a
    // point.
    constexpr double scale = 300 / 72.0;
    // The conversion to int cuts fractions off: a page of 220 by 200 points becomes 916 by 833
    // pixels.
    QImage image(int(pointSize.width() * scale), int(pointSize.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(u"DejaVu Sans"_s);
    // Set in pixels because a point size would be converted with the image's own resolution, which
    // nothing here sets to 300 dpi. Twelve points come to 50 pixels.
    font.setPixelSize(int(12 * scale));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const auto &[at, text] : texts)
        painter.drawText(at * scale, text);
    return image;
}

// The line holding a word, as its words.
QStringList lineWith(const QList<OcrLine> &lines, const QString &word)
{
    // The first line with the word wins, and the word must match whole: "TOTAL" does not find
    // "TOTAL:". A word that was not read gives an empty list, so the caller's comparison fails
    // plainly instead of indexing a line that does not exist.
    for (const OcrLine &line : lines)
        if (texts(line).contains(word))
            return texts(line);
    return {};
}

} // namespace

TEST(TesseractRecognizerTest, ReadsTheWordsOfALineWithBoxesAndConfidences)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    const QList<OcrLine> lines = TesseractRecognizer::recognize(image, 300, OcrSettings{});
    // Stops the test here if the count is wrong, as the lines below index lines[0] without
    // checking.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(texts(lines[0]), (QStringList{u"Total"_s, u"12,50"_s, u"EUR"_s}));
    int previousRight = 0;
    for (const OcrWord &word : lines[0].words) {
        SCOPED_TRACE(word.text.toStdString());
        EXPECT_GT(word.confidence, 0.5);
        EXPECT_LE(word.confidence, 1.0);
        EXPECT_GT(word.box.left(), previousRight); // in reading order, apart
        // The line's top lies 36 points (150 pixels) down; capitals are about 10 points high.
        EXPECT_NEAR(word.box.top(), 150 + (14 - 10.2) * 300 / 72, 12);
        // 10.2 points are 42.5 pixels, so heights from 30.5 to 54.5 pass. The top checked above is
        // expected at 150 + 15.8 = 165.8 pixels with the same tolerance. The decimal 10.2 keeps
        // both sums in floating point.
        EXPECT_NEAR(word.box.height(), 10.2 * 300 / 72, 12);
        previousRight = word.box.right();
    }
    // The print begins 36 points from the left, which is 150 pixels at 300 dpi; 144 to 156 is
    // accepted.
    EXPECT_NEAR(lines[0].words[0].box.left(), 150, 6);
}

TEST(TesseractRecognizerTest, ReadsEachLineOnItsOwnInOrder)
{
    const QImage image = renderedTextImage({u"Kaffee 3,20"_s, u"Summe 3,20"_s}, QSizeF(300, 120));
    OcrSettings german;
    german.languages = u"deu"_s;
    const QList<OcrLine> lines = TesseractRecognizer::recognize(image, 300, german);
    ASSERT_EQ(lines.size(), 2);
    // The amount is the same on both lines, so only the whole word list at each index shows that
    // the order is right.
    EXPECT_EQ(texts(lines[0]), (QStringList{u"Kaffee"_s, u"3,20"_s}));
    EXPECT_EQ(texts(lines[1]), (QStringList{u"Summe"_s, u"3,20"_s}));
}

TEST(TesseractRecognizerTest, LabelsAndTheirAmountsInOneColumnOfPrintShareTheirLines)
{
    // A till receipt: the layout analysis alone would make the labels one block and the amounts another.
    QList<std::pair<QPointF, QString>> receipt;
    const QStringList labels{u"COFFEE"_s, u"SANDWICH"_s, u"WATER"_s, u"CAKE"_s, u"TOTAL"_s, u"CASH"_s};
    const QStringList amounts{u"5.00"_s, u"7.50"_s, u"1.20"_s, u"3.80"_s, u"17.50"_s, u"20.00"_s};
    // Labels and amounts are paired by index, so both lists must stay the same length. Row i has
    // its baseline at 40 + 20 * i points for both parts: TOTAL and 17.50, at i = 4, stand at 120
    // points, which is 500 pixels down.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        receipt.append({QPointF(20, 40 + 20 * i), labels[i]});
        receipt.append({QPointF(170, 40 + 20 * i), amounts[i]});
    }
    const QList<OcrLine> lines = TesseractRecognizer::recognize(textAt(receipt, QSizeF(220, 200)), 300, {});
    EXPECT_EQ(lineWith(lines, u"TOTAL"_s), (QStringList{u"TOTAL"_s, u"17.50"_s}));
    EXPECT_EQ(lineWith(lines, u"CAKE"_s), (QStringList{u"CAKE"_s, u"3.80"_s}));
}

TEST(TesseractRecognizerTest, ColumnsOfTextSideBySideStayApart)
{
    // Two columns whose lines do not stand level: each is read on its own.
    QList<std::pair<QPointF, QString>> page;
    const QStringList left{u"Sender Company"_s, u"Long Street 12"_s, u"Berlin Germany"_s, u"Phone 123"_s};
    const QStringList right{u"Invoice Number"_s, u"Customer Account"_s, u"Delivery Notes"_s};
    // The left baselines fall at 60, 77, 94 and 111 points, the right ones at 68, 94 and 120. The
    // rows checked below are the first of each column, 8 points or about 33 pixels apart; joining
    // them would put "Invoice" into the sender's line.
    for (qsizetype i = 0; i < left.size(); ++i)
        page.append({QPointF(36, 60 + 17 * i), left[i]});
    for (qsizetype i = 0; i < right.size(); ++i)
        page.append({QPointF(330, 68 + 26 * i), right[i]});
    const QList<OcrLine> lines = TesseractRecognizer::recognize(textAt(page, QSizeF(595, 200)), 300, {});
    EXPECT_EQ(lineWith(lines, u"Sender"_s), (QStringList{u"Sender"_s, u"Company"_s}));
    EXPECT_EQ(lineWith(lines, u"Invoice"_s), (QStringList{u"Invoice"_s, u"Number"_s}));
}

TEST(TesseractRecognizerTest, DoubtfulWordsWithDigitsAreReadAgainAndConfidentOnesStay)
{
    const QImage image = renderedTextImage({u"Date 5/3/2018 Total"_s}, QSizeF(300, 100));
    const QList<OcrLine> read = TesseractRecognizer::recognize(image, 300, OcrSettings{});
    ASSERT_EQ(read.size(), 1);
    // The cases below address words by index, 1 for the date and 2 for "Total", so the first
    // reading has to be exactly this before any of it is damaged.
    ASSERT_EQ(texts(read[0]), (QStringList{u"Date"_s, u"5/3/2018"_s, u"Total"_s}));

    // As a damaged print reads: the separator lost, with low confidence.
    struct Case {
        const char *name;
        qsizetype word;
        const char *text;
        double confidence;
        const char *after;
    };

    for (const Case &c : {
             // Each case changes one condition. A low confidence together with digits brings the
             // date back from the image; the same damaged text at 0.95 is left alone, and so is a
             // doubtful word without digits, even though it is wrong.
             Case{"Doubtful", 1, "63/2018", 0.3, "5/3/2018"},
             Case{"Confident", 1, "63/2018", 0.95, "63/2018"},
             Case{"NoDigits", 2, "Tota", 0.3, "Tota"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so what one changes does not reach the next.
        QList<OcrLine> lines = read;
        OcrWord &word = lines[0].words[c.word];
        word.text = QString::fromUtf8(c.text);
        word.confidence = c.confidence;
        // Taken by value before the call, which edits the lines in place, so that the comparison
        // below is with the old box and not with the word itself.
        const QRect box = word.box;
        TesseractRecognizer::readDoubtfulWordsAgain(image, 300, OcrSettings{}, lines);
        // Looked up afresh instead of through the reference word, which might no longer be valid
        // if the call had replaced the list's contents.
        EXPECT_EQ(lines[0].words[c.word].text, QString::fromUtf8(c.after));
        EXPECT_EQ(lines[0].words[c.word].box, box);
        EXPECT_EQ(lines[0].words[0].text, u"Date"_s);
    }
}

TEST(TesseractRecognizerTest, TheGreyPageOfTheFirstReadingServesTheSecondAsItIs)
{
    const QImage image = renderedTextImage({u"Date 5/3/2018 Total"_s}, QSizeF(300, 100));
    // Converting a page that is already grey must hand back the same buffer, which is checked
    // below by comparing pointers. That comparison needs constBits, since bits would detach a
    // shared image and give it a new address.
    const QImage grey = TesseractRecognizer::greyPage(image);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.size(), image.size());
    // Not converted again: the very same pixels.
    EXPECT_EQ(TesseractRecognizer::greyPage(grey).constBits(), grey.constBits());

    const QList<OcrLine> fromColour = TesseractRecognizer::recognize(image, 300, OcrSettings{});
    const QList<OcrLine> read = TesseractRecognizer::recognize(grey, 300, OcrSettings{});
    ASSERT_EQ(read.size(), 1);
    ASSERT_EQ(fromColour.size(), 1);
    EXPECT_EQ(texts(read[0]), texts(fromColour[0]));
    QList<OcrLine> lines = read;
    // The date is damaged just as in the doubtful case of the test before, but the second reading
    // now gets the grey page, so it has to manage without the colour image.
    lines[0].words[1].text = u"63/2018"_s;
    lines[0].words[1].confidence = 0.3;
    TesseractRecognizer::readDoubtfulWordsAgain(grey, 300, OcrSettings{}, lines);
    EXPECT_EQ(lines[0].words[1].text, u"5/3/2018"_s);
}

TEST(TesseractRecognizerTest, TransparentPaperWithADevicePixelRatioReadsAsThePrintStands)
{
    const QImage opaque = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    // Without a ratio above 1 the test would pass without having tried what it is about.
    ASSERT_GT(opaque.devicePixelRatio(), 1);
    // The same print on transparent paper: black where the print is dark, transparent elsewhere.
    QImage transparent(opaque.size(), QImage::Format_ARGB32);
    transparent.setDevicePixelRatio(opaque.devicePixelRatio());
    // Darkness becomes opacity: white (255) gets alpha 0, black (0) gets 255, and an edge pixel of
    // grey 100 gets 155, which laid over white gives 100 again. The loop runs over device pixels,
    // as width, height and pixel take no account of the ratio.
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            transparent.setPixel(x, y, qRgba(0, 0, 0, 255 - qGray(opaque.pixel(x, y))));
    const QList<OcrLine> expected = TesseractRecognizer::recognize(opaque, 300, OcrSettings{});
    const QList<OcrLine> lines = TesseractRecognizer::recognize(transparent, 300, OcrSettings{});
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(expected.size(), 1);
    EXPECT_EQ(texts(lines[0]), texts(expected[0]));
    // Bounded by both lists because the expectation above does not stop the test when the word
    // counts differ.
    for (qsizetype i = 0; i < lines[0].words.size() && i < expected[0].words.size(); ++i)
        EXPECT_EQ(lines[0].words[i].box, expected[0].words[i].box);
}

TEST(TesseractRecognizerTest, AnEmptyPageGivesNoLines)
{
    QImage blank(600, 400, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory; unfilled, the page could carry noise that reads as
    // text.
    blank.fill(Qt::white);
    EXPECT_TRUE(TesseractRecognizer::recognize(blank, 300, OcrSettings{}).isEmpty());
}

TEST(TesseractRecognizerTest, TheSameImageReadsTheSameOnEveryThread)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    const QList<OcrLine> here = TesseractRecognizer::recognize(image, 300, OcrSettings{});
    // Each thread writes an element of its own and the image is only read, so no lock is needed.
    // The results are looked at only after both joins.
    QList<OcrLine> there[2];
    std::thread first([&] { there[0] = TesseractRecognizer::recognize(image, 300, OcrSettings{}); });
    std::thread second([&] { there[1] = TesseractRecognizer::recognize(image, 300, OcrSettings{}); });
    first.join();
    second.join();
    for (const QList<OcrLine> &lines : there) {
        ASSERT_EQ(lines.size(), here.size());
        EXPECT_EQ(texts(lines[0]), texts(here[0]));
        EXPECT_EQ(lines[0].words[0].box, here[0].words[0].box);
    }
}

TEST(TesseractRecognizerTest, RefusesLanguagesWithoutTrainedDataAndNamesThatAreNoPlainNames)
{
    // One available name does not make up for a missing one, as "eng+xyz" shows, and a path is
    // refused even where it ends in the name of installed data.
    for (const QString &languages : {u"xyz"_s, u"eng+xyz"_s, u"../tessdata/eng"_s, u""_s, u"eng+"_s}) {
        SCOPED_TRACE(languages.toStdString());
        OcrSettings settings;
        settings.languages = languages;
        EXPECT_EQ(errorOf(settings), OcrError::Case::languageUnavailable);
    }
}

TEST(TesseractRecognizerTest, ATinyImageIsReadWithTheOneThresholdWhereALocalOneIsAsked)
{
    // Too small for the local threshold's window: that would fail inside the engine and leak.
    QImage tiny(4, 4, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    OcrSettings settings;
    // With the local threshold asked for, the reading must still finish and return no lines
    // instead of throwing.
    settings.localThreshold = true;
    EXPECT_TRUE(TesseractRecognizer::recognize(tiny, 72, settings).isEmpty());
}

TEST(TesseractRecognizerTest, ALineIsReadWithTheInstalledDataAndWithTheEnglishLineModel)
{
    const QImage grey = TesseractRecognizer::greyPage(
        textAt({{QPointF(20, 30), u"Date 27/03/2018 13:45"_s}}, QSizeF(300, 50)));
    // The line to read is the whole picture, 1250 by 208 pixels for 300 by 50 points.
    const QRect line(0, 0, grey.width(), grey.height());
    for (const bool lineModel : {false, true}) {
        SCOPED_TRACE(lineModel ? "line model" : "installed data");
        OcrSettings settings;
        settings.englishLineModel = lineModel;
        // The line model reads English whatever the languages.
        settings.languages = lineModel ? u"xyz"_s : u"eng"_s;
        const OcrReading reading = TesseractRecognizer::readLine(grey, 300, settings, line, 1);
        EXPECT_TRUE(reading.text.contains(u"27/03/2018"_s)) << reading.text.toStdString();
        EXPECT_GT(reading.confidence, 0.5);
    }
}

TEST(TesseractRecognizerTest, AnImageWithoutPixelsIsRefused)
{
    EXPECT_THROW(TesseractRecognizer::recognize(QImage(), 300, OcrSettings{}), OcrError);
}

TEST(TesseractRecognizerTest, ACancelledRecognitionFails)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    // The stop answers true whenever it is asked. Cancelling has to surface as an error, because
    // an empty list would look the same as a blank page.
    EXPECT_THROW(TesseractRecognizer::recognize(image, 300, OcrSettings{}, OcrStop{[] { return true; }, {}}),
                 OcrError);
}

TEST(TesseractRecognizerTest, MapsLanguageTagsToTrainedDataNames)
{
    // For English, German and French the region plays no part, and an underscore separates as well
    // as a hyphen. Chinese is decided by script or region: Hant and TW give chi_tra, Hans and CN
    // give chi_sim.
    const std::pair<const char *, const char *> cases[] = {
        {"en-US", "eng"},
        {"en", "eng"},
        {"de-DE", "deu"},
        {"de_AT", "deu"},
        {"fr-CA", "fra"},
        {"zh-Hans", "chi_sim"},
        {"zh-Hant", "chi_tra"},
        {"zh-TW", "chi_tra"},
        {"zh-CN", "chi_sim"},
        {"xx-YY", ""},
        {"", ""},
    };
    for (const auto &[tag, name] : cases) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(TesseractRecognizer::tessdataName(QString::fromLatin1(tag)), QString::fromLatin1(name));
    }
    // The way back is not exact: de_AT maps to deu, and deu always comes back as de-DE.
    EXPECT_EQ(TesseractRecognizer::languageTag(u"deu"_s), u"de-DE"_s);
    EXPECT_EQ(TesseractRecognizer::languageTag(u"osd"_s), QString());
}

TEST(TesseractRecognizerTest, ListsTheInstalledTrainedDataWithoutTheOrientationData)
{
    const QStringList installed = TesseractRecognizer::installedLanguages();
    EXPECT_TRUE(installed.contains(u"eng"_s));
    EXPECT_TRUE(installed.contains(u"deu"_s));
    EXPECT_FALSE(installed.contains(u"osd"_s));
}

TEST(TesseractRecognizerTest, ALocalThresholdReadsPrintOnADarkBandThatThePagesOneThresholdTurnsToInk)
{
    // Black print on a grey band across white paper (a shadow, a tinted strip of a receipt): one
    // threshold for the page makes the whole band ink, one taken around each pixel keeps the print.
    QImage image = textAt({{QPointF(20, 40), u"Thank you"_s}, {QPointF(20, 80), u"Date 25/12/2018"_s}},
                          QSizeF(300, 110));
    QPainter painter(&image);
    // Darken keeps the darker value of each channel: white paper (255) under the band becomes 160,
    // while black print stays 0.
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    constexpr double scale = 300 / 72.0;
    // The band runs from 62 to 88 points, about 258 to 367 pixels, around the date's baseline at
    // 333; "Thank you" stays on white. The width is already in pixels and is therefore not scaled.
    painter.fillRect(QRectF(0, 62 * scale, image.width(), 26 * scale), QColor(160, 160, 160));
    painter.end();
    const auto read = [&](bool local) {
        OcrSettings settings;
        settings.localThreshold = local;
        return lineWith(TesseractRecognizer::recognize(image, 300, settings), u"Date"_s);
    };
    // The local reading comes first, so a threshold that stayed set in the engine would let the
    // next reading succeed and fail the expectation below.
    EXPECT_EQ(read(true), (QStringList{u"Date"_s, u"25/12/2018"_s}));
    EXPECT_NE(read(false), (QStringList{u"Date"_s, u"25/12/2018"_s}));
    // The setting is the engine's until set again: the page's one threshold is back for the next reading.
    EXPECT_EQ(read(false), read(false));
}
