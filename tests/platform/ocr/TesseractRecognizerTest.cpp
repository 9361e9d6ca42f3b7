// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/TesseractRecognizer.h"

#include "platform/ocr/OcrError.h"
#include "support/RenderedText.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace
{

QStringList texts(const OcrLine &line)
{
    QStringList words;
    for (const OcrWord &word : line.words)
        words.append(word.text);
    return words;
}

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

} // namespace

TEST(TesseractRecognizerTest, ReadsTheWordsOfALineWithBoxesAndConfidences)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    const QList<OcrLine> lines = TesseractRecognizer::recognize(image, 300, OcrSettings{});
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
        EXPECT_NEAR(word.box.height(), 10.2 * 300 / 72, 12);
        previousRight = word.box.right();
    }
    EXPECT_NEAR(lines[0].words[0].box.left(), 150, 6);
}

TEST(TesseractRecognizerTest, ReadsEachLineOnItsOwnInOrder)
{
    const QImage image = renderedTextImage({u"Kaffee 3,20"_s, u"Summe 3,20"_s}, QSizeF(300, 120));
    OcrSettings german;
    german.languages = u"deu"_s;
    const QList<OcrLine> lines = TesseractRecognizer::recognize(image, 300, german);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(texts(lines[0]), (QStringList{u"Kaffee"_s, u"3,20"_s}));
    EXPECT_EQ(texts(lines[1]), (QStringList{u"Summe"_s, u"3,20"_s}));
}

TEST(TesseractRecognizerTest, AnEmptyPageGivesNoLines)
{
    QImage blank(600, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(TesseractRecognizer::recognize(blank, 300, OcrSettings{}).isEmpty());
}

TEST(TesseractRecognizerTest, TheSameImageReadsTheSameOnEveryThread)
{
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    const QList<OcrLine> here = TesseractRecognizer::recognize(image, 300, OcrSettings{});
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
    for (const QString &languages : {u"xyz"_s, u"eng+xyz"_s, u"../tessdata/eng"_s, u""_s, u"eng+"_s}) {
        SCOPED_TRACE(languages.toStdString());
        OcrSettings settings;
        settings.languages = languages;
        EXPECT_EQ(errorOf(settings), OcrError::Case::languageUnavailable);
    }
}

TEST(TesseractRecognizerTest, AnImageWithoutPixelsIsRefused)
{
    EXPECT_THROW(TesseractRecognizer::recognize(QImage(), 300, OcrSettings{}), OcrError);
}

TEST(TesseractRecognizerTest, ACancelledRecognitionFails)
{
    const std::atomic<bool> cancel = true;
    const QImage image = renderedTextImage({u"Total 12,50 EUR"_s}, QSizeF(300, 100));
    EXPECT_THROW(TesseractRecognizer::recognize(image, 300, OcrSettings{}, &cancel), OcrError);
}

TEST(TesseractRecognizerTest, MapsLanguageTagsToTrainedDataNames)
{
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
