// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RecognisedDateLines.h"

#include "support/RenderedText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// A line of words each 40 pixels wide and 20 high, 10 apart, from left at top.
OcrLine lineOf(const QStringList &words, int top, int left = 0)
{
    OcrLine line;
    for (qsizetype i = 0; i < words.size(); ++i)
        line.words.append(OcrWord{words[i], QRect(left + int(i) * 50, top, 40, 20), 0.9});
    return line;
}

QList<QStringList> textsOf(const QList<OcrLine> &lines)
{
    QList<QStringList> texts;
    for (const OcrLine &line : lines) {
        QStringList words;
        for (const OcrWord &word : line.words)
            words.append(word.text);
        texts.append(words);
    }
    return texts;
}

} // namespace

TEST(RecognisedDateLinesTest, TellsLinesWithADateFromOthers)
{
    struct Case {
        const char *name;
        QStringList words;
        bool dated;
    };

    for (const Case &c : {Case{"numeric", {u"Date:"_s, u"05/03/2018"_s, u"13:45"_s}, true},
                          Case{"month name", {u"05"_s, u"MAR"_s, u"2018"_s}, true},
                          Case{"two-digit year between dashes", {u"18-11-18"_s, u"13:58"_s}, true},
                          Case{"a part number", {u"EW-1600-11"_s, u"03-7731-18"_s}, false},
                          Case{"amounts", {u"TOTAL"_s, u"12.50"_s}, false},
                          Case{"a date misread", {u"0503/20I8"_s, u"13:45"_s}, false},
                          Case{"eight digits, day first", {u"27032018"_s, u"No."_s}, true},
                          Case{"eight digits, year first", {u"20180327"_s}, true},
                          Case{"eight digits that are no day", {u"12345678"_s}, false},
                          Case{"a longer number", {u"002139201536"_s}, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecognisedDateLines::holdsDate(lineOf(c.words, 0)), c.dated);
    }
    EXPECT_EQ(
        textsOf(RecognisedDateLines::datedLines(
            {lineOf({u"Shop"_s}, 0), lineOf({u"05/03/2018"_s}, 30), lineOf({u"TOTAL"_s, u"9.90"_s}, 60)})),
        QList<QStringList>{{u"05/03/2018"_s}});
}

TEST(RecognisedDateLinesTest, ADatedLineTakesThePlaceOfTheWordsItCoversInReadingOrder)
{
    // The first reading misread the date line and split it; the other reading's date line, a little
    // off in place, covers both halves and goes in between the lines above and below it.
    const QList<OcrLine> first{lineOf({u"Shop"_s}, 0),
                               lineOf({u"Date"_s}, 32),
                               lineOf({u"0S-O3/2"_s}, 30, 50),
                               lineOf({u"TOTAL"_s, u"9.90"_s}, 60)};
    const QList<OcrLine> dated{lineOf({u"Date"_s, u"05/03/2018"_s}, 31, 2)};
    EXPECT_EQ(textsOf(RecognisedDateLines::withDateLinesOf(first, dated)),
              (QList<QStringList>{{u"Shop"_s}, {u"Date"_s, u"05/03/2018"_s}, {u"TOTAL"_s, u"9.90"_s}}));
    // Nothing dated leaves the first reading as it is.
    EXPECT_EQ(textsOf(RecognisedDateLines::withDateLinesOf(first, {})), textsOf(first));
}

TEST(RecognisedDateLinesTest, ADateReadAgainTakesThePlaceOnlyOfTheWordsItsOwnWordsCover)
{
    // The line read again kept its date and its time, spread over the line; the label and the amount
    // between them stay as the first reading had them.
    const QList<OcrLine> first{lineOf({u"Shop"_s}, 0),
                               lineOf({u"18.11,18"_s, u"TOTAL"_s, u"30,90"_s, u"13:58"_s}, 30),
                               lineOf({u"CASH"_s, u"50,00"_s}, 60)};
    OcrLine dated = lineOf({u"18.11.18"_s, u"13:58"_s}, 30);
    dated.words[1].box.moveLeft(152);
    EXPECT_EQ(textsOf(RecognisedDateLines::withDateWordsOf(first, {dated})),
              (QList<QStringList>{{u"Shop"_s},
                                  {u"TOTAL"_s, u"30,90"_s},
                                  {u"18.11.18"_s, u"13:58"_s},
                                  {u"CASH"_s, u"50,00"_s}}));
    EXPECT_EQ(textsOf(RecognisedDateLines::withDateWordsOf(first, {})), textsOf(first));
}

namespace
{

// The lines a page's reading would give where it lost the first word of its first line of print (the
// date at the edge of a till receipt's line); the grey page goes to grey.
QList<OcrLine> linesWithoutTheFirstWord(const QStringList &print, QImage *grey)
{
    const QImage image = renderedTextImage(print, QSizeF(400, 120));
    *grey = TesseractRecognizer::greyPage(image);
    QList<OcrLine> lines = TesseractRecognizer::recognize(image, 300, OcrSettings{});
    if (!lines.isEmpty())
        lines.first().words.removeFirst();
    return lines;
}

} // namespace

TEST(RecognisedDateLinesTest, ALineBesideATimeIsReadAgainAcrossTheColumnForTheDateItsReadingLost)
{
    QImage grey;
    const QList<OcrLine> lines =
        linesWithoutTheFirstWord({u"18-11-18 13:58 SHOP 2163"_s, u"TOTAL RM 30.90"_s}, &grey);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_FALSE(std::any_of(lines.begin(), lines.end(), RecognisedDateLines::holdsDate));
    const QList<OcrLine> dated = RecognisedDateLines::datedReadingsAgain(grey, 300, OcrSettings{}, lines);
    ASSERT_EQ(dated.size(), 1);
    // The date and the time, without the words of the line that are no numbers.
    EXPECT_EQ(textsOf(dated), (QList<QStringList>{{u"18-11-18"_s, u"13:58"_s}}));
    const QRect timeBox = lines[0].words[0].box;
    EXPECT_LT(dated[0].words[0].box.right(), timeBox.left() + timeBox.width() / 2);
    EXPECT_EQ(dated[0].words[0].box.top(), timeBox.top());
}

TEST(RecognisedDateLinesTest, LinesOfLabelsAndAmountsAreNotReadAgainNorAnythingOnceStopped)
{
    QImage grey;
    const QList<OcrLine> amounts =
        linesWithoutTheFirstWord({u"18-11-18 TOTAL 30.90"_s, u"CASH RM 50.00"_s}, &grey);
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_TRUE(RecognisedDateLines::datedReadingsAgain(grey, 300, OcrSettings{}, amounts).isEmpty());
    const QList<OcrLine> timed =
        linesWithoutTheFirstWord({u"18-11-18 13:58 SHOP 2163"_s, u"TOTAL RM 30.90"_s}, &grey);
    const OcrStop cancelled{[] { return true; }, std::nullopt};
    EXPECT_TRUE(
        RecognisedDateLines::datedReadingsAgain(grey, 300, OcrSettings{}, timed, cancelled).isEmpty());
}
