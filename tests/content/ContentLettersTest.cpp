// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ContentLetters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Pins when a text counts as too poor to use: importLetters keeps only ASCII letters, and
// needsTextRecognition asks for recognition below nine of them.
TEST(ContentLettersTest, OnlyNineAsciiLettersMakeAUsableText)
{
    struct Case {
        QString text;
        QString letters;
        bool needsRecognition;
    };

    // "Abcd efgh" has eight letters and needs recognition, while one more letter makes the text
    // usable.
    const Case cases[] = {
        {u""_s, u""_s, true},
        {u"Abcd efgh"_s, u"Abcdefgh"_s, true},
        {u"Abcd efghi"_s, u"Abcdefghi"_s, false},
        // Digits, punctuation and accented letters say nothing about words.
        {u"12.50 EUR — äöüéèà ß 2024-03-01"_s, u"EUR"_s, true},
        {u"Gesamtsumme"_s, u"Gesamtsumme"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(importLetters(c.text), c.letters);
        EXPECT_EQ(needsTextRecognition(c.text), c.needsRecognition);
    }
}
