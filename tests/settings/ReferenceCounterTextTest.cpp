// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ReferenceCounterText.h"

#include <gtest/gtest.h>

namespace
{

// Checks both directions between the typed text of a reference counter and its 64-bit number.
// Reading is driven by a table whose rows each run as a test of their own. Text that is not an
// optional single sign followed by ASCII digits, or that does not fit, reads as 0, so the result
// cannot tell bad input from a typed zero.
struct CounterCase {
    const char *name;
    const char16_t *typed;
    qint64 stored;
};

class ReferenceCounterTextTest : public testing::TestWithParam<CounterCase>
{
};

TEST_P(ReferenceCounterTextTest, ReadsTheTypedCounter)
{
    const CounterCase &c = GetParam();
    EXPECT_EQ(zqReferenceCounterFromText(QString::fromUtf16(c.typed)), c.stored);
}

// The case names become part of the test names, so they must be unique and free of spaces. "12a"
// gives 0, not the 12 before the letter.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ReferenceCounterTextTest,
    testing::Values(CounterCase{"Plain", u"12", 12},
                    CounterCase{"LeadingPlus", u"+7", 7},
                    CounterCase{"Negative", u"-3", -3},
                    CounterCase{"LeadingZeros", u"007", 7},
                    CounterCase{"Empty", u"", 0},
                    CounterCase{"TrailingLetter", u"12a", 0},
                    CounterCase{"LeadingSpace", u" 12", 0},
                    CounterCase{"LonePlus", u"+", 0},
                    CounterCase{"LoneMinus", u"-", 0},
                    CounterCase{"TwentyDigits", u"12345678901234567890", 0},
                    CounterCase{"DoubleSign", u"+-1", 0},
                    CounterCase{"ArabicIndicDigits", u"\u0661\u0662", 0},
                    CounterCase{"Largest", u"9223372036854775807", 9223372036854775807LL}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReferenceCounterTextTest, ShowsThePlainDecimalText)
{
    EXPECT_EQ(zqReferenceCounterText(-3), QStringLiteral("-3"));
    EXPECT_EQ(zqReferenceCounterText(1234567), QStringLiteral("1234567"));
}

} // namespace
