// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/StringWhitespace.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks three ways of treating white space: collapsing runs to one blank, removing it altogether,
// and joining lines into one. The first two treat blanks and line breaks alike, while the third
// acts only where a line break occurs.
TEST(StringWhitespaceTest, CollapsesAndRemoves)
{
    struct Case {
        QString text;
        QString collapsed;
        QString removed;
    };

    const Case cases[] = {
        {u"  \na\tb"_s, u"a b"_s, u"ab"_s},
        {u""_s, u""_s, u""_s},
        {u" \t\r\n "_s, u""_s, u""_s},
        {u"one"_s, u"one"_s, u"one"_s},
        {u"a\u00a0\u2028b\r\nc\u3000d "_s, u"a b c d"_s, u"abcd"_s},
        {u"\u00e9 \U0001F600  x"_s, u"\u00e9 \U0001F600 x"_s, u"\u00e9\U0001F600x"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(zqCollapsingWhitespace(c.text), c.collapsed);
        EXPECT_EQ(zqRemovingWhitespace(c.text), c.removed);
    }
}

TEST(StringWhitespaceTest, ALineBreakBecomesOneSpaceAndTheRestStands)
{
    // A run of white space is replaced only if it holds a line break: " \r\n\t " becomes one
    // blank, or nothing at either end of the text. Runs without a break stand, so "\nTaxi  fare\n"
    // loses its ends but keeps both inner blanks, and "  two  spaces\ttab " is unchanged.
    const std::pair<QString, QString> cases[] = {
        {u"Taxi\nAirport"_s, u"Taxi Airport"_s},
        {u"Taxi \r\n\t Airport"_s, u"Taxi Airport"_s},
        {u"Taxi\r\rAirport"_s, u"Taxi Airport"_s},
        {u"a\u2028b\u2029c\u0085d\ve\ff"_s, u"a b c d e f"_s},
        {u"\nTaxi  fare\n"_s, u"Taxi  fare"_s},
        {u"  two  spaces\ttab "_s, u"  two  spaces\ttab "_s},
        {u"\n\r\n"_s, u""_s},
        {u""_s, u""_s},
    };
    for (const auto &[text, line] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(zqSingleLine(text), line);
    }
}

} // namespace
