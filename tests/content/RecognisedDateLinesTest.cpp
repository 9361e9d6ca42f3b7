// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RecognisedDateLines.h"

#include <gtest/gtest.h>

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
                          Case{"a date misread", {u"0503/20I8"_s, u"13:45"_s}, false}}) {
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
