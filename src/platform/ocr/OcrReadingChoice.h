// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// One reading of a word: its text (the words the engine found in it, joined by spaces) and the
// engine's confidence in it, 0 ... 1.
struct OcrReading {
    QString text;
    double confidence = 0;
};

// Which of several readings of one printed word to keep, judged by the numbers in them: amounts and
// dates are what a misread character spoils, and a misread mostly leaves a number in no form print
// gives it.
class OcrReadingChoice
{
public:
    // The characters of the numbers of text in no form print gives them ("63/2018", "22°52:", "0+0",
    // the impossible date "92/12/2017"); an amount "1.234,56", a date "5/3/2018" or "2018-03-05", a
    // time "22:52:33", a rate "6%" or a plain number count none. Quotes and trailing punctuation around
    // a number do not count.
    static qsizetype malformedNumberCharacters(const QString &text);

    // Of the first reading of a word and its readings again, the one to keep: one that two readings
    // again agree on (the same but for strokes read for one another, "/" for "1") where the first
    // stands alone, the better formed of the two, else the one with the fewest malformed number
    // characters, else the first. Never one that loses a digit, has fewer letters and digits together
    // or more than one more (a separator read as a digit; a letter read for a digit is no more), loses a
    // separator (the point of "3. 63", split by a wide gap; the slashes of a date that a plain number would
    // then hide) or whose numbers are formed worse.
    static OcrReading chosen(const OcrReading &first, const QList<OcrReading> &again);
};
