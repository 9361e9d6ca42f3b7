// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/zqVisionOCR.h"

#include "content/SmartImageExtensions.h"
#include "content/SmartPDFPageImages.h"
#include "content/ZqVisionOCRError.h"
#include "platform/ocr/OcrError.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "support/RenderedText.h"
#include "support/ZqLogRecorder.h"

#include <QPainter>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Keys of the user defaults set for one test and removed afterwards.
class DefaultsScope
{
public:
    // Works through default-constructed QSettings objects, so the values are visible to code that
    // reads the same application settings. Keep the scope in a named variable: a temporary would
    // remove its keys again at the end of the statement.
    explicit DefaultsScope(const QVariantMap &values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            QSettings().setValue(it.key(), it.value());
        m_keys = values.keys();
    }

    // Removes the keys rather than putting earlier values back, so the code that reads them
    // afterwards falls back to its defaults.
    ~DefaultsScope()
    {
        for (const QString &key : m_keys)
            QSettings().remove(key);
    }

private:
    QStringList m_keys;
};

// Holds both results of one perform call: its return value and what its callback received. The
// call count lets a test tell a callback that ran once from one that never ran or ran twice.
struct Outcome {
    bool ran = false;
    int calls = 0;
    std::optional<SmartFoundPage> page;
    std::exception_ptr error;
};

// The callback writes into a local variable by reference, so this relies on perform having called
// it before it returns. A callback that came later would write into an object that is gone.
Outcome run(const QImage &image, std::optional<QSizeF> size = std::nullopt)
{
    Outcome outcome;
    outcome.ran = zqVisionOCR::perform(
        image,
        [&outcome](std::optional<SmartFoundPage> page, std::exception_ptr error) {
            ++outcome.calls;
            outcome.page = std::move(page);
            outcome.error = error;
        },
        size);
    return outcome;
}

// An exception_ptr can only be examined by throwing it again. A null one must not be rethrown and
// gives an empty result, as no error does. An exception of another type isn't caught here and
// fails the test.
std::optional<ZqVisionOCRError> visionError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ZqVisionOCRError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(zqVisionOCRTest, ALineGivesItsWordsWithTopLeftBoxesInPointsAndConfidences)
{
    // 300 x 100 points at 300 dpi; the line's capitals span about 39.8 ... 50 points from the top.
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    // Created before the run, so that the messages logged during it are there to be checked.
    const ZqLogRecorder recorder;
    const Outcome outcome = run(image);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.page && outcome.page->items && outcome.page->size);
    EXPECT_EQ(outcome.page->size->w, 300);
    // 100 points are 416.7 pixels at 300 dpi; the 416 whole ones come to 99.84 points, which the
    // tolerance allows for.
    EXPECT_NEAR(*outcome.page->size->h, 100, 0.2); // 416 pixels at 300 dpi
    const QList<SmartFoundItem> &items = *outcome.page->items;
    ASSERT_EQ(items.size(), 3);
    const char *texts[] = {"Total", "12,50", "EUR"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(items[i].text, QString::fromLatin1(texts[i]));
        ASSERT_TRUE(items[i].box && items[i].cf);
        EXPECT_GT(*items[i].cf, 0.5);
        // Confidences run up to 1; a percentage such as 90 would fail here.
        EXPECT_LE(*items[i].cf, 1);
        // The baseline lies at 36 + 14 = 50 points and the capitals rise 10.2 above it, so the top
        // edge is at 39.8. Measured from the bottom of the 100-point page, the same word would be
        // at about 50, well outside the tolerance.
        EXPECT_NEAR(*items[i].box->y, 36 + 14 - 10.2, 2);
        EXPECT_NEAR(*items[i].box->h, 10.2, 2);
        EXPECT_FALSE(items[i].font || items[i].bl);
    }
    EXPECT_NEAR(*items[0].box->x, 36, 1.5);
    // The first word must end before the second begins, which fails if boxes overlap or the words
    // come out of order.
    EXPECT_LT(*items[0].box->x + *items[0].box->w, *items[1].box->x);
    EXPECT_TRUE(recorder.messages().contains(u"Tesseract OCR: found items.length = 3"_s));
    EXPECT_EQ(zqVisionOCR::performSync(image)->items->size(), 3);
}

TEST(zqVisionOCRTest, TheGreyPageTheWordsWereReadFromIsHandedOn)
{
    // For reading its lines again without converting the picture once more: the same pixels as the
    // picture's, grey, and the same words as without it.
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    // If the picture were grey already, the format check below would pass without any conversion.
    ASSERT_NE(image.format(), QImage::Format_Grayscale8);
    QImage grey;
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(image, std::nullopt, {}, &grey);
    ASSERT_TRUE(page && page->items);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey, TesseractRecognizer::greyPage(image));
    // Compares the full data of both pages, so asking for the grey page must not change words,
    // boxes or confidences.
    EXPECT_EQ(page->toData(false), zqVisionOCR::performSync(image)->toData(false));
}

TEST(zqVisionOCRTest, BoxesUseTheWholeHeightToScaleAndTheTrueHeightToFlip)
{
    const QImage image = renderedTextImage({u"Total"_s}, QSizeF(300, 100));
    // The same picture is read twice with sizes that differ only in the fraction of the height,
    // 200 and 200.6, so differences between the boxes come from how that height is used.
    const auto plain = zqVisionOCR::performSync(image, QSizeF(300, 200));
    const auto fractional = zqVisionOCR::performSync(image, QSizeF(300, 200.6));
    ASSERT_TRUE(plain && fractional);
    const SmartFoundBox &a = *plain->items->at(0).box;
    const SmartFoundBox &b = *fractional->items->at(0).box;
    // Scaling uses the whole 200 in both runs, so the box heights are equal. With 200.6 the second
    // would be larger by the factor 1.003.
    EXPECT_DOUBLE_EQ(*b.h, *a.h);
    // The flip from bottom to top uses the true height, so the box moves down by exactly the 0.6
    // that was added.
    EXPECT_NEAR(*b.y, *a.y + 0.6, 1e-9);
    EXPECT_EQ(fractional->size->h, 200.6);
}

TEST(zqVisionOCRTest, SmallPrintIsReadEnlargedWithBoxesStillInPoints)
{
    // 14-point print at 60 dpi is about 12 pixels high: read again at twice the size or more.
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100), 60);
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(image);
    ASSERT_TRUE(page && page->items && page->size);
    EXPECT_EQ(page->size->w, 300);
    const QList<SmartFoundItem> &items = *page->items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].text, u"12,50"_s);
    // The enlargement has to be divided out again: at twice the size an undivided box would start
    // near 72 instead of 36. At 60 dpi one pixel is 1.2 points, hence the wider tolerance.
    EXPECT_NEAR(*items[0].box->x, 36, 3);
    EXPECT_NEAR(*items[0].box->y, 36 + 14 - 10.2, 3);
    EXPECT_NEAR(*items[0].box->h, 10.2, 3);
}

TEST(zqVisionOCRTest, ADateLostToThePagesOneThresholdIsReadWithALocalOne)
{
    // The date stands on a grey band (a shadow across the receipt) that one threshold for the whole page
    // makes all ink; the line above it keeps its first reading.
    QImage image = renderedTextImage({u"Thank you"_s, u"Date 25/12/2018"_s},
                                     QSizeF(300, 110),
                                     300,
                                     12,
                                     QPointF(20, 28),
                                     40);
    QPainter painter(&image);
    // Darken keeps the darker of the two colours at each pixel: white paper turns grey while the
    // black letters stay. A plain fill would cover the date.
    painter.setCompositionMode(QPainter::CompositionMode_Darken);
    constexpr double scale = 300 / 72.0;
    // Worked out in points and scaled to pixels: the band from 62 to 88 takes in the date, whose
    // baseline is at 28 + 12 + 40 = 80, and leaves the first line at 40 on white.
    painter.fillRect(QRectF(0, 62 * scale, 300 * scale, 26 * scale), QColor(160, 160, 160));
    painter.end();
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(image);
    ASSERT_TRUE(page && page->items);
    QStringList words;
    for (const SmartFoundItem &item : *page->items)
        words.append(item.text.value_or(QString()));
    // The exact list matters: reading the date again must neither repeat nor lose a word of the
    // first line, and the date must come after it.
    EXPECT_EQ(words, (QStringList{u"Thank"_s, u"you"_s, u"Date"_s, u"25/12/2018"_s}));
}

TEST(zqVisionOCRTest, AnUnderlinedDateIsReadWithoutItsRule)
{
    // A dashed rule runs across the page right under the date, touching its digits, as on a till
    // receipt that underlines its date line: with the rule the digits read as other shapes.
    QImage image =
        renderedTextImage({u"Tax Invoice"_s, u"27/03/2018"_s}, QSizeF(200, 80), 150, 10, QPointF(20, 24), 24);
    // A painter scales its coordinates by the device pixel ratio. It is set to 1 while the dashes
    // are drawn, so that their positions are pixels, and put back afterwards so that the picture
    // is recognised as it was rendered.
    const double pointScale = image.devicePixelRatio();
    image.setDevicePixelRatio(1);
    QPainter painter(&image);
    // The top margin of 24, the letter size of 10 and one line step of 24 put the second baseline
    // at 58 points, which is pixel 121 at 150 dpi.
    const int baseline = int(std::lround((24 + 10 + 24) * 150 / 72.0));
    // Dashes of 5 pixels with gaps of 2, each 3 pixels high and starting right on the baseline, so
    // they touch the feet of the digits.
    for (int x = 10; x < image.width() - 10; x += 7)
        painter.fillRect(QRect(x, baseline, 5, 3), QColor(90, 90, 90));
    painter.end();
    image.setDevicePixelRatio(pointScale);
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(image);
    ASSERT_TRUE(page && page->items);
    QStringList words;
    for (const SmartFoundItem &item : *page->items)
        words.append(item.text.value_or(QString()));
    // Only the date is required; what the rest of the page reads as is left open, and a failure
    // prints all words.
    EXPECT_TRUE(words.contains(u"27/03/2018"_s)) << words.join(u' ').toStdString();
}

TEST(zqVisionOCRTest, InvalidImagesAreRefusedWithTheirCodes)
{
    struct Case {
        const char *name;
        QImage image;
        std::optional<QSizeF> size;
        int code;
        const char *description;
    };

    // A valid picture for the rows that test the size, so that only the size can be the reason for
    // the refusal.
    QImage pixels(10, 10, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    // A picture without pixels has the code -1, a size that can't be used -2. The last size is
    // finite, but 1e30 is far above the largest 64-bit integer, about 9.2e18, so it can't be
    // turned into one.
    const Case cases[] = {
        {"no pixels", QImage(), std::nullopt, -1, "Invalid image"},
        {"0 x 100", pixels, QSizeF(0, 100), -2, "Invalid image dimensions"},
        {"100 x -1", pixels, QSizeF(100, -1), -2, "Invalid image dimensions"},
        {"infinite",
         pixels,
         QSizeF(std::numeric_limits<double>::infinity(), 100),
         -2,
         "Invalid image dimensions"},
        {"beyond 64 bits", pixels, QSizeF(1e30, 100), -2, "Invalid image dimensions"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(c.image, c.size);
        // A refusal is reported in two ways: perform returns false, and the callback still runs
        // once, with an error and no page. A caller waiting for the callback is therefore not left
        // hanging.
        EXPECT_FALSE(outcome.ran);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.page);
        const auto error = visionError(outcome.error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->description(), QString::fromLatin1(c.description));
        // performSync doesn't pass the error on; its caller only sees that there is no page.
        EXPECT_FALSE(zqVisionOCR::performSync(c.image, c.size));
    }
}

TEST(zqVisionOCRTest, SettingsComeFromTheUserDefaultsWithTheRegisteredDefaults)
{
    struct Case {
        const char *name;
        QVariantMap defaults;
        const char *languages;
        bool accurate;
        bool correction;
    };

    // The language tag becomes a Tesseract name, "de-DE" giving "deu". While guessing is on, which
    // it is unless set otherwise, English is added; switched off, German stands alone. A language
    // that isn't known falls back to English. Accurate reading is on and correction is off by
    // default.
    const Case cases[] = {
        {"nothing set", {}, "eng", true, false},
        {"German, guessed", {{u"VisionLanguage"_s, u"de-DE"_s}}, "deu+eng", true, false},
        {"German only",
         {{u"VisionLanguage"_s, u"de-DE"_s}, {u"VisionGuessLanguage"_s, false}},
         "deu",
         true,
         false},
        {"fast", {{u"VisionBest"_s, false}}, "eng", false, false},
        {"corrected", {{u"VisionLangCorrection"_s, true}}, "eng", true, true},
        {"unknown language", {{u"VisionLanguage"_s, u"tlh"_s}}, "eng", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The scope ends with each pass of the loop, so a key set for one row is gone before the
        // next is checked.
        const DefaultsScope scope(c.defaults);
        const OcrSettings settings = zqVisionOCR::currentSettings();
        EXPECT_EQ(settings.languages, QString::fromLatin1(c.languages));
        EXPECT_EQ(settings.accurate, c.accurate);
        EXPECT_EQ(settings.languageCorrection, c.correction);
    }
}

TEST(zqVisionOCRTest, TheFastLevelReadsTheLineToo)
{
    // Has to live until the reading below is done, since the level is taken from the settings.
    const DefaultsScope scope({{u"VisionBest"_s, false}});
    const auto page = zqVisionOCR::performSync(renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100)));
    ASSERT_TRUE(page && page->items);
    EXPECT_EQ(page->items->size(), 3);
}

// Tesseract calls its languages "eng" and "deu", but the list gives tags, the form in which
// "VisionLanguage" is stored. The test needs the data of both languages to be installed.
TEST(zqVisionOCRTest, ListsTheInstalledLanguagesAsTags)
{
    const QStringList languages = zqVisionOCR::availableLanguages();
    EXPECT_TRUE(languages.contains(u"en-US"_s));
    EXPECT_TRUE(languages.contains(u"de-DE"_s));
}

TEST(zqVisionOCRTest, A600DpiScanIsReadAtTheRecognitionResolution)
{
    const QByteArray scan = scannedA4Jpeg({u"Total 12,50 EUR"_s}, 600);
    // Decoding is given the resolution for recognition, so the 600-dpi scan is already reduced
    // when it gets to the reading.
    const std::optional<QImage> image = smartImageFromData(scan, smartOCRDpi);
    ASSERT_TRUE(image);
    EXPECT_EQ(smartDPI(*image), smartOCRDpi);
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(*image);
    ASSERT_TRUE(page && page->items && page->size);
    // A4 is 210 mm wide, which is 595.28 points. The size in points must not change when the
    // number of pixels does.
    EXPECT_NEAR(page->size->w.value_or(0), 595.28, 1);
    QStringList words;
    for (const SmartFoundItem &item : *page->items)
        words.append(item.text.value_or(QString()));
    EXPECT_EQ(words, (QStringList{u"Total"_s, u"12,50"_s, u"EUR"_s}));
}

TEST(zqVisionOCRTest, APageWithoutInkGivesAPageWithNoItemsUnread)
{
    // A small white image, and A4 pages of white paper, grey paper and black: nothing on them is darker
    // than their paper.
    struct Case {
        QSize size;
        QColor colour;
    };

    // The grey and black pages show that ink is judged against the paper around it, not by a fixed
    // darkness: a page that is black all over holds none.
    for (const Case &c : {Case{QSize(400, 300), Qt::white},
                          Case{QSize(2480, 3508), Qt::white},
                          Case{QSize(2480, 3508), QColor(200, 200, 200)},
                          Case{QSize(2480, 3508), Qt::black}}) {
        SCOPED_TRACE(c.colour.name().toStdString());
        QImage page(c.size, QImage::Format_RGB32);
        page.fill(c.colour);
        const ZqLogRecorder recorder;
        const Outcome outcome = run(page);
        // A page without ink is a success with an empty list, not an error, so callers can tell it
        // from a failed reading.
        EXPECT_TRUE(outcome.ran);
        ASSERT_TRUE(outcome.page && outcome.page->items);
        EXPECT_TRUE(outcome.page->items->isEmpty());
        // An empty list could also come from a reading that found nothing; this message shows that
        // the page was not read at all.
        EXPECT_TRUE(recorder.messages().contains(u"Tesseract OCR: the page holds no ink and is not read"_s));
        EXPECT_TRUE(recorder.messages().contains(u"Tesseract OCR: found items.length = 0"_s));
    }
}

TEST(zqVisionOCRTest, APosterSizedPageIsReadAtTheMostPixelsRecognitionTakes)
{
    // A2 at 300 dpi, 35 million pixels, with one line near its top.
    const QImage poster = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(1191, 1684), 300, 28);
    const ZqLogRecorder recorder;
    QImage grey;
    const std::optional<SmartFoundPage> page = zqVisionOCR::performSync(poster, std::nullopt, {}, &grey);
    ASSERT_TRUE(page && page->items && page->size);
    EXPECT_NEAR(page->size->w.value_or(0), 1191, 1);
    // The grey page handed on is the one read, at those pixels.
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_LE(qint64(grey.width()) * grey.height(), smartOCRMaxPixels);
    // 3508 of 4962 pixels is a factor of about 0.707 on each side, so about half the pixels of the
    // poster remain.
    EXPECT_EQ(grey.width(), 3508);
    ASSERT_EQ(page->items->size(), 3);
    EXPECT_EQ(page->items->at(1).text, u"12,50"_s);
    // The box is in points of the page still.
    EXPECT_NEAR(*page->items->at(0).box->x, 36, 3);
    // The message names the size before the reduction and must come once, so the page was reduced
    // a single time.
    EXPECT_EQ(recorder.messages(ZqLogLevel_info, u"Tesseract OCR: 4962 x 7016 pixels read at"_s).size(), 1);
}

TEST(zqVisionOCRTest, APageOfNoiseIsGivenUpForItsTime)
{
    // Specks of ink all over a 300-dpi A4 page, one pixel in twenty, as a noise scan holds: the engine's
    // layout analysis alone takes about a minute on it, and grows faster than the specks.
    QImage noise(2480, 3508, QImage::Format_Grayscale8);
    // A fixed start value gives the same specks in every run. The unsigned multiplication wraps
    // around by definition, and the specks are drawn from the higher bits because the low bits of
    // such a generator repeat quickly.
    uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        uchar *line = noise.scanLine(y);
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // One pixel in twenty turns black: about 435,000 specks on the 8.7 million pixels of
            // the page.
            line[x] = (state >> 16) % 20 == 0 ? 0 : 255;
        }
    }
    const ZqLogRecorder recorder;
    // No time limit is passed on here, so the default one of perform has to end the reading.
    const Outcome outcome = run(noise);
    EXPECT_FALSE(outcome.ran);
    EXPECT_FALSE(outcome.page);
    ASSERT_TRUE(outcome.error);
    // Only an OcrError is caught; an error of another type leaves the test and fails it.
    try {
        std::rethrow_exception(outcome.error);
    } catch (const OcrError &error) {
        EXPECT_EQ(error.errorCase(), OcrError::Case::timedOut);
        EXPECT_EQ(error.message(), u"the text could not be read in time"_s);
    }
    // The user's log says why the page has no text.
    EXPECT_EQ(
        recorder.messages(ZqLogLevel_error, u"Tesseract OCR: the text could not be read in time"_s).size(),
        1);
}

TEST(zqVisionOCRTest, ARecognitionEndsAtItsDeadlineOrItsCancel)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));

    struct Case {
        const char *name;
        std::function<bool()> cancelled;
        std::chrono::milliseconds timeLimit;
        OcrError::Case expected;
    };

    // A limit of 0 milliseconds is over before anything is read and gives timedOut. The other row
    // keeps the normal limit and answers the first question about cancelling with true, so its
    // recognitionFailed comes from the cancel and not from the clock.
    for (const Case &c : {Case{"Deadline", {}, std::chrono::milliseconds(0), OcrError::Case::timedOut},
                          Case{"Cancel",
                               [] { return true; },
                               zqVisionOCR::pageTimeLimit,
                               OcrError::Case::recognitionFailed}}) {
        SCOPED_TRACE(c.name);
        std::exception_ptr error;
        EXPECT_FALSE(zqVisionOCR::perform(
            image,
            [&error](std::optional<SmartFoundPage>, std::exception_ptr e) { error = e; },
            std::nullopt,
            c.cancelled,
            c.timeLimit));
        // The callback must have delivered an error, because rethrowing a null pointer is
        // undefined.
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const OcrError &e) {
            EXPECT_EQ(e.errorCase(), c.expected);
        }
    }
}
