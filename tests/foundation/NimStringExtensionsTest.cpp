// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimStringExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// Runs tables of UTF-16 literals through the functions that read an integer, a floating-point
// number or a truth value from text, and through those that trim or collapse white space. Each
// table row names its input with SCOPED_TRACE, so a failing row can be found in the loop's output.
// The readers report no errors: text without a leading number gives 0 or false.
TEST(NimStringExtensionsTest, ToIntReadsTheLeadingInteger)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number, so "12.9" gives 12. "- 5" gives 0 because a blank parts the sign from the digit.
    // Values out of range clamp: 9223372036854775808 is one above max and gives max.
    const std::vector<std::pair<const char16_t *, std::int64_t>> cases = {
        {u"42", 42},
        {u"  -17abc", -17},
        {u"+5", 5},
        {u"12.9", 12},
        {u"abc", 0},
        {u"", 0},
        {u"- 5", 0},
        {u"9223372036854775807", max},
        {u"-9223372036854775808", min},
        {u"9223372036854775808", max},
        {u"99999999999999999999", max},
        {u"-99999999999999999999", min},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(toInt(text), expected);
    }
}

TEST(NimStringExtensionsTest, ToFloatReadsTheLeadingNumber)
{
    // Only a point starts the fraction, so "1,5" stops at the comma and gives 1. An exponent needs
    // a mantissa before it and digits after it: "e5" gives 0, and "1e" keeps the 1.
    const std::vector<std::pair<const char16_t *, double>> cases = {
        {u"3.5", 3.5},
        {u" -2e3x", -2000},
        {u".5", 0.5},
        {u"1,5", 1},
        {u"1e", 1},
        {u"e5", 0},
        {u"abc", 0},
        {u"", 0},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_DOUBLE_EQ(toFloat(text), expected);
    }
}

TEST(NimStringExtensionsTest, ToBoolReadsYesTrueAndNonZeroDigits)
{
    for (const char16_t *text : {u"YES", u"yes", u"true", u"T", u"1", u"007", u"-1", u"  y"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_TRUE(toBool(text));
    }
    // "0.5" is false although its value is not zero, since no non-zero digit comes before the
    // point; "007" above is true because a 7 follows the zeros.
    for (const char16_t *text : {u"NO", u"false", u"0", u"0.5", u"", u"  ", u"maybe"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(toBool(text));
    }
}

TEST(NimStringExtensionsTest, IsTrueHoldsForAnyNonEmptyText)
{
    // A null and an empty string count alike, while a lone blank or "0" is already text. This is
    // not toBool, for which "0" is false.
    EXPECT_FALSE(isTrue(u""));
    EXPECT_FALSE(isTrue(QString()));
    EXPECT_TRUE(isTrue(u" "));
    EXPECT_TRUE(isTrue(u"0"));
    EXPECT_TRUE(isTrue(u"12,50"));
}

TEST(NimStringExtensionsTest, StripsWhiteSpace)
{
    EXPECT_EQ(strip(u"  a b \n"), QStringLiteral("a b"));
    EXPECT_EQ(strip(u""), QString());
    // Blanks inside the text go too, among them the no-break space U+00A0 and, below, U+2009 and
    // U+202F, which can group digits.
    EXPECT_EQ(stripAllBlanks(u" DE12 3456\u00a07890\t\n"), QStringLiteral("DE1234567890"));
    EXPECT_EQ(stripAllBlanks(u"1\u2009000\u202f000"), QStringLiteral("1000000"));
    EXPECT_EQ(stripAllBlanks(u"abc"), QStringLiteral("abc"));
}

TEST(NimStringExtensionsTest, CollapseMakesEveryRunOfWhiteSpaceOneBlank)
{
    const std::vector<std::pair<const char16_t *, const char16_t *>> cases = {
        {u"", u""},
        {u" \t\n ", u""},
        {u"Total", u"Total"},
        {u"  Amount \t due\n\n12,50  ", u"Amount due 12,50"},
        {u"Line\r\nbreak", u"Line break"},
        {u"no\u00a0break\u2003space", u"no break space"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(collapse(text), QString::fromUtf16(expected));
    }
}
