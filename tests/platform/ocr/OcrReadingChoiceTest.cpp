// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/OcrReadingChoice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(OcrReadingChoiceTest, CountsTheCharactersOfNumbersInNoPrintedForm)
{
    struct Case {
        const char *text;
        qsizetype malformed;
    };

    for (const Case &c : {
             Case{"Total 1.234,56", 0},
             Case{"1,234.56 12.50 3,00 7", 0},
             Case{"5/3/2018 22:52:33", 0},
             Case{"2018-03-05 6% (12.00)", 0},
             Case{"\"64.50\" 38.", 0}, // quotes and a trailing point around a number
             Case{"63/2018", 7},       // a separator lost
             Case{"22°52:", 5},        // the colon trails; "22°52" is in no form
             Case{"0+0 ok", 3},
             Case{"92/12/2017", 10}, // no day or month is 92
             Case{"2018-13-05", 10}, // no month 13
             Case{"24:61", 5},       // no minute 61
             Case{"12/28/2017", 0},  // month first
             Case{"RM 5 83 Total", 0},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OcrReadingChoice::malformedNumberCharacters(QString::fromUtf8(c.text)), c.malformed);
    }
}

TEST(OcrReadingChoiceTest, KeepsTheReadingWhoseNumbersAreFormedWithoutLosingDigitsOrSeparators)
{
    struct Case {
        const char *name;
        const char *first;
        const char *again1;
        const char *again2;
        const char *chosen;
    };

    for (const Case &c : {
             // Two readings again agree where the first stands alone.
             Case{"Agreement", "24-01-19", "24-01-18", "24-01-18", "24-01-18"},
             // Agreement but for a slash read as a one: the better formed of the two.
             Case{"SlashReadAsOne", "24/12/2018", "25/12/2018", "2511212018", "25/12/2018"},
             Case{"SlashReadAsOneFirst", "24/12/2018", "2511212018", "25/12/2018", "25/12/2018"},
             // One reading forms the number the first left malformed.
             Case{"BetterFormed", "63/2018", "5/3/2018", "53/2018", "5/3/2018"},
             Case{"ImpossibleDay", "92/12/2017", "zoe", "22/12/2017", "22/12/2017"},
             // Readings that disagree and are formed no better leave the first.
             Case{"NoBetter", "64.50", "64.60", "54.50", "64.50"},
             // Separators read as digits are no better reading, even where two agree.
             Case{"SeparatorsAsDigits", "24/12/2018", "2511212018", "2511212018", "24/12/2018"},
             // Nor are separators lost, though a plain number is formed.
             Case{"DateAsPlainNumber", "63/2018", "532018", "532018", "63/2018"},
             // Letters read for digits become digits.
             Case{"LettersForDigits", "O6/C2/2018", "06/02/2018", "06/03/2018", "06/02/2018"},
             // A lost digit is no better reading.
             Case{"LostDigit", "1663", "166", "166", "1663"},
             // The point of an amount split by a gap ("3. 63") stays.
             Case{"LostPoint", "3.", "3", "3", "3."},
             // A longer plain number is formed no better.
             Case{"ExtraDigit", "00", "00", "090", "00"},
             // Empty readings again change nothing.
             Case{"NothingRead", "40,09", "", "", "40,09"},
         }) {
        SCOPED_TRACE(c.name);
        const OcrReading chosen = OcrReadingChoice::chosen(
            OcrReading{QString::fromUtf8(c.first), 0.5},
            {OcrReading{QString::fromUtf8(c.again1), 0.6}, OcrReading{QString::fromUtf8(c.again2), 0.7}});
        EXPECT_EQ(chosen.text, QString::fromUtf8(c.chosen));
    }
}

TEST(OcrReadingChoiceTest, AgreeingReadingsKeepTheHigherConfidence)
{
    const OcrReading chosen =
        OcrReadingChoice::chosen(OcrReading{u"40,09"_s, 0.64},
                                 {OcrReading{u"40.00"_s, 0.97}, OcrReading{u"40.00"_s, 0.95}});
    EXPECT_EQ(chosen.text, u"40.00"_s);
    EXPECT_DOUBLE_EQ(chosen.confidence, 0.97);
}
