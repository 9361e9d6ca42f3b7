// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

// Lets GoogleTest print values in its failure messages.
static void PrintTo(const Decimal &value, std::ostream *os)
{
    *os << value.toString().toStdString();
}

namespace
{

// Turns a literal into a Decimal for the tests below. The text goes through fromString, so the
// value is never squeezed through a double first. Bad text throws, and GoogleTest then reports the
// running test as failed.
Decimal dec(const char *text)
{
    const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(text));
    // A thrown exception is used because GoogleTest's fatal ASSERT macros work only in functions
    // returning void, and dereferencing an empty optional would be undefined behaviour.
    if (!value)
        throw std::invalid_argument(std::string("not a decimal in the test: ") + text);
    return *value;
}

// Comparing through text checks the printed form as well as the value: a result that printed as
// "3.0" would equal 3 as a number yet fail against "3".
std::string str(const Decimal &value)
{
    return value.toString().toStdString();
}

// Builds the long runs of zeros in expected texts, so their length can be read off. The count must
// not be negative: the cast would turn it into a huge size and std::string would throw.
std::string zeros(int count)
{
    return std::string(static_cast<std::size_t>(count), '0');
}

// One row of the parse table. The name becomes part of the test's name, so it must be unique
// within the table and hold only letters, digits and underscores.
struct ParseCase {
    const char *name;
    QString text;
    // The exact printed text the value must have, or nullopt when fromString must refuse the
    // input.
    std::optional<std::string> expected;
};

// Sits in the same namespace as ParseCase so that GoogleTest finds it by argument-dependent
// lookup. Without it a failure would show the raw bytes of the struct.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecimalParseTest : public testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(DecimalParseTest, ReadsPlainTextOrRefuses)
{
    const ParseCase &c = GetParam();
    const std::optional<Decimal> value = Decimal::fromString(c.text);
    if (!c.expected) {
        // The streamed part runs only when the expectation fails, which means a value is present,
        // so dereferencing it here is allowed.
        EXPECT_FALSE(value.has_value()) << "got " << str(*value);
        return;
    }
    // Fatal on purpose: the next line dereferences the optional.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(str(*value), *c.expected);
}

// At most 38 significant digits are kept, and the 39th decides the rounding. Forty nines become
// 10^38 after the carry, with two places still to restore, hence a 1 and 40 zeros. The exponent
// ends at 127, but unused digits extend the reach: 1e164 is held as 10^37 times 10^127, while
// 1e165 would need a 39th digit and is refused. At the other end 4e-129 rounds to zero and 6e-129
// up to 1e-128, so too small is no error, but too large is.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DecimalParseTest,
    testing::Values(ParseCase{"TrailingZeroDropped", QStringLiteral("12.50"), "12.5"},
                    ParseCase{"NegativeZeroIsZero", QStringLiteral("-0"), "0"},
                    ParseCase{"NegativeZeroFraction", QStringLiteral("-0.000"), "0"},
                    ParseCase{"PlusSign", QStringLiteral("+1"), "1"},
                    ParseCase{"LeadingPoint", QStringLiteral(".5"), "0.5"},
                    ParseCase{"NegativeLeadingPoint", QStringLiteral("-.5"), "-0.5"},
                    ParseCase{"TrailingPoint", QStringLiteral("1."), "1"},
                    ParseCase{"LeadingZeros", QStringLiteral("0007.500"), "7.5"},
                    ParseCase{"Exponent", QStringLiteral("1e5"), "100000"},
                    ParseCase{"ExponentWithPlus", QStringLiteral("1E+2"), "100"},
                    ParseCase{"NegativeExponent", QStringLiteral("2.5e-3"), "0.0025"},
                    ParseCase{"ZeroWithHugeExponent", QStringLiteral("0e999999999999"), "0"},
                    ParseCase{"SurroundingWhiteSpace", QStringLiteral("  7.25\n"), "7.25"},
                    ParseCase{"TabBeforeSign", QStringLiteral("\t-3"), "-3"},
                    ParseCase{"CommaIsNoSeparator", QStringLiteral("12,50"), std::nullopt},
                    ParseCase{"InnerSpace", QStringLiteral("1 000"), std::nullopt},
                    ParseCase{"SpaceAfterSign", QStringLiteral("- 1"), std::nullopt},
                    ParseCase{"Letters", QStringLiteral("abc"), std::nullopt},
                    ParseCase{"TrailingLetters", QStringLiteral("12abc"), std::nullopt},
                    ParseCase{"Empty", QString(), std::nullopt},
                    ParseCase{"OnlyWhiteSpace", QStringLiteral("   "), std::nullopt},
                    ParseCase{"OnlyPoint", QStringLiteral("."), std::nullopt},
                    ParseCase{"OnlySign", QStringLiteral("-"), std::nullopt},
                    ParseCase{"TwoSigns", QStringLiteral("+-1"), std::nullopt},
                    ParseCase{"TwoPoints", QStringLiteral("1.2.3"), std::nullopt},
                    ParseCase{"ExponentWithoutDigits", QStringLiteral("1e"), std::nullopt},
                    ParseCase{"ExponentWithoutMantissa", QStringLiteral("e5"), std::nullopt},
                    ParseCase{"NaNText", QStringLiteral("NaN"), std::nullopt},
                    ParseCase{"InfinityText", QStringLiteral("Infinity"), std::nullopt},
                    ParseCase{"HexText", QStringLiteral("0x10"), std::nullopt},
                    ParseCase{"NonAsciiDigits", QStringLiteral("\u0661\u0662"), std::nullopt},
                    ParseCase{"ThirtyEightDigits",
                              QStringLiteral("12345678901234567890123456789012345678"),
                              "12345678901234567890123456789012345678"},
                    ParseCase{"ThirtyNineDigitsRoundUp",
                              QStringLiteral("123456789012345678901234567890123456789"),
                              "123456789012345678901234567890123456790"},
                    ParseCase{"ThirtyNineDigitsTieAwayFromZero",
                              QStringLiteral("-100000000000000000000000000000000000005"),
                              "-100000000000000000000000000000000000010"},
                    ParseCase{"ThirtyNineDigitsRoundDown",
                              QStringLiteral("100000000000000000000000000000000000004"),
                              "100000000000000000000000000000000000000"},
                    ParseCase{"FortyNinesCarry",
                              QStringLiteral("9999999999999999999999999999999999999999"),
                              "1" + zeros(40)},
                    ParseCase{"LongFractionRounded",
                              QStringLiteral("0.123456789012345678901234567890123456785"),
                              "0.12345678901234567890123456789012345679"},
                    ParseCase{"LargestExponent", QStringLiteral("1e127"), "1" + zeros(127)},
                    ParseCase{"LargestMagnitude", QStringLiteral("1e164"), "1" + zeros(164)},
                    ParseCase{"BeyondLargest", QStringLiteral("1e165"), std::nullopt},
                    ParseCase{"HugeExponent", QStringLiteral("1e999999999999"), std::nullopt},
                    ParseCase{"SmallestUnit", QStringLiteral("1e-128"), "0." + zeros(127) + "1"},
                    ParseCase{"BelowSmallestRoundsToZero", QStringLiteral("4e-129"), "0"},
                    ParseCase{"BelowSmallestRoundsUp", QStringLiteral("6e-129"), "0." + zeros(127) + "1"},
                    ParseCase{"TinyExponent", QStringLiteral("1e-999999999999"), "0"}),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike fromString, fromLeadingText stops at the first character that cannot continue the number
// and ignores the rest. An exponent mark counts only if digits follow it: "2e" and "2EUR" give 2,
// but "2e-1x" gives 0.2. Without a number at the start, or with one out of range such as
// "1e999999", the result is empty.
TEST(DecimalTest, ReadsTheNumberAtTheStartOfATextLikeThePlatform)
{
    const std::vector<std::pair<const char *, std::optional<std::string>>> cases = {
        {"12,50", "12"},
        {"1,90", "1"},
        {"  3 EUR", "3"},
        {"-4.5abc", "-4.5"},
        {"2e", "2"},
        {"2EUR", "2"},
        {"2e-1x", "0.2"},
        {".5.", "0.5"},
        {"1e999999", std::nullopt},
        {"abc", std::nullopt},
        {"EUR 3", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        // All rows share the same assertion lines, so the trace is what tells which text failed.
        SCOPED_TRACE(text);
        const std::optional<Decimal> value = Decimal::fromLeadingText(QString::fromLatin1(text));
        // Once both sides agree on whether there is a value, checking one of them is enough before
        // both are dereferenced below.
        ASSERT_EQ(value.has_value(), expected.has_value());
        if (value) {
            EXPECT_EQ(str(*value), *expected);
        }
    }
}

TEST(DecimalTest, ReadsVeryLongDigitTexts)
{
    const QString text = QStringLiteral("1") + QString(5000, u'0') + QStringLiteral(".5");
    EXPECT_FALSE(Decimal::fromString(text).has_value()); // 10^5000 is beyond the range

    // The first 3 stands at 10^-101 and the last place that can be kept is 10^-128, which leaves
    // 128 - 101 + 1 = 28 digits. The limit here is the smallest exponent, not the 38 digits.
    const QString fraction = QStringLiteral("0.") + QString(100, u'0') + QString(5000, u'3');
    const std::optional<Decimal> small = Decimal::fromString(fraction);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->exponent(), Decimal::minExponent);
    EXPECT_EQ(small->digitCount(), 28); // digits below 10^-128 are rounded away
}

TEST(DecimalTest, RoundsLongTextsByEveryDigit)
{
    // The 1 and the 37 zeros fill all 38 digits, so whatever is appended starts at the digit that
    // decides the rounding. With a 4 and 200 nines, rounding in two steps would first turn the
    // tail into a 5 and then wrongly round away from zero; the whole tail has to be judged at
    // once.
    const QString head = QStringLiteral("-1.") + QString(37, u'0');
    // Just below a tie, however many digits follow.
    EXPECT_EQ(str(dec(qPrintable(head + u'4' + QString(200, u'9')))), "-1");
    // A tie, or above it by a digit far beyond the kept ones: away from zero.
    EXPECT_EQ(str(dec(qPrintable(head + u'5' + QString(200, u'0')))),
              "-1.0000000000000000000000000000000000001");
    // The pointer from qPrintable lives only until the end of the full expression. That suffices
    // here because dec has read the text and returned by then; storing the pointer in a variable
    // first would leave it dangling.
    EXPECT_EQ(str(dec(qPrintable(head + u'5' + QString(200, u'0') + u'1'))),
              "-1.0000000000000000000000000000000000001");
}

TEST(DecimalTest, PrintsWithoutExponentOrTrailingZeros)
{
    EXPECT_EQ(str(Decimal()), "0");
    // The parts are a mantissa and a power of ten: 5 and -2 mean 5 × 10^-2 = 0.05. The mantissa
    // may carry trailing zeros, as in 1200 × 10^-2, which prints as 12.
    EXPECT_EQ(str(*Decimal::fromParts(5, -2)), "0.05");
    EXPECT_EQ(str(*Decimal::fromParts(-125, -1)), "-12.5");
    EXPECT_EQ(str(*Decimal::fromParts(1, 3)), "1000");
    EXPECT_EQ(str(*Decimal::fromParts(1200, -2)), "12");
    EXPECT_EQ(str(*Decimal::fromParts(0, 100)), "0");
    EXPECT_FALSE(Decimal::fromParts(1, 165).has_value());
    // The smallest int64 has a magnitude one larger than the largest, so it cannot be negated
    // within int64. This row catches a conversion that tries to.
    EXPECT_EQ(str(Decimal::fromInt64(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(str(Decimal::fromInt64(std::numeric_limits<std::int64_t>::max())), "9223372036854775807");
    // Trailing zeros are not kept as part of the value: 1.50 has one decimal place, and 1500 is
    // held as 15 × 10^2, so its exponent is 2.
    EXPECT_EQ(dec("1.50").scale(), 1);
    EXPECT_EQ(dec("1500").exponent(), 2);
}

TEST(DecimalTest, PrintedTextReadsBackToTheSameValue)
{
    for (const char *text :
         {"0.1", "-12.345", "99999999999999999999999999999999999999", "1e-128", "1e164", "7"}) {
        SCOPED_TRACE(text);
        const Decimal value = dec(text);
        // The left side is an optional. An empty one equals no Decimal, so text that fails to read
        // back fails this check too.
        EXPECT_EQ(Decimal::fromString(value.toString()), value);
    }
}

namespace
{

// One row of the rounding table. Values are given as text so that ties such as 2.345 are exact; a
// double literal would already lie slightly beside the tie.
struct RoundCase {
    const char *name;
    const char *value;
    // Number of decimal places to keep. Negative scales round to the left of the point: -2 rounds
    // to hundreds.
    int scale;
    // As the table shows, plain and bankers go to the nearest value and differ only on ties: plain
    // goes away from zero, bankers to the even digit. Down goes towards negative infinity and up
    // towards positive infinity, so their effect on the magnitude depends on the sign.
    Decimal::Rounding mode;
    const char *expected;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecimalRoundTest : public testing::TestWithParam<RoundCase>
{
};

using R = Decimal::Rounding;

} // namespace

TEST_P(DecimalRoundTest, RoundsToScale)
{
    const RoundCase &c = GetParam();
    const Decimal result = dec(c.value).rounded(c.scale, c.mode);
    EXPECT_EQ(str(result), c.expected);
    // Checked apart from the text because a negative zero could still print as "0". Rows such as
    // -0.4 rounded to 0 places are the ones that could leave a sign behind.
    EXPECT_FALSE(result.isZero() && result.isNegative());
}

// At scale -2 the value 1250 is a tie between 1200 and 1300: plain takes 1300, bankers 1200
// because 12 is even. Directed modes react to any remainder, however small: 0.001 rounded up at
// scale -5 becomes one whole unit of 10^5, while -0.001 rounded up becomes 0. Values that already
// fit the scale stay as they are in every mode, as 2.3 does at two places.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DecimalRoundTest,
    testing::Values(RoundCase{"PlainTieAwayFromZero", "2.345", 2, R::plain, "2.35"},
                    RoundCase{"PlainNegativeTieAwayFromZero", "-2.345", 2, R::plain, "-2.35"},
                    RoundCase{"PlainBelowTie", "2.3449", 2, R::plain, "2.34"},
                    RoundCase{"PlainNoBinaryDrift", "0.285", 2, R::plain, "0.29"}, // a double gives 0.28
                    RoundCase{"PlainCarriesIntoUnits", "9.995", 2, R::plain, "10"},
                    RoundCase{"PlainHalfToOne", "0.5", 0, R::plain, "1"},
                    RoundCase{"PlainNegativeHalf", "-0.5", 0, R::plain, "-1"},
                    RoundCase{"PlainNegativeToZero", "-0.4", 0, R::plain, "0"},
                    RoundCase{"DownTruncatesPositive", "2.349", 2, R::down, "2.34"},
                    RoundCase{"DownFloorsNegative", "-2.341", 2, R::down, "-2.35"},
                    RoundCase{"DownNegativeTie", "-1.25", 1, R::down, "-1.3"},
                    RoundCase{"DownExactStays", "-2.340", 2, R::down, "-2.34"},
                    RoundCase{"DownNegativeFraction", "-0.4", 0, R::down, "-1"},
                    RoundCase{"UpCeilsPositive", "2.341", 2, R::up, "2.35"},
                    RoundCase{"UpTruncatesNegative", "-2.349", 2, R::up, "-2.34"},
                    RoundCase{"UpNegativeFractionToZero", "-0.4", 0, R::up, "0"},
                    RoundCase{"UpPositiveTie", "1.25", 1, R::up, "1.3"},
                    RoundCase{"BankersTieToEvenDown", "2.345", 2, R::bankers, "2.34"},
                    RoundCase{"BankersTieToEvenUp", "2.355", 2, R::bankers, "2.36"},
                    RoundCase{"BankersNegativeTieDown", "-2.345", 2, R::bankers, "-2.34"},
                    RoundCase{"BankersNegativeTieUp", "-2.355", 2, R::bankers, "-2.36"},
                    RoundCase{"BankersAboveTie", "2.3451", 2, R::bankers, "2.35"},
                    RoundCase{"BankersHalfToZero", "0.5", 0, R::bankers, "0"},
                    RoundCase{"BankersOneAndHalf", "1.5", 0, R::bankers, "2"},
                    RoundCase{"PlatformTablePlain", "1.35", 1, R::plain, "1.4"},
                    RoundCase{"PlatformTableDown", "1.27", 1, R::down, "1.2"},
                    RoundCase{"PlatformTableUp", "1.21", 1, R::up, "1.3"},
                    RoundCase{"PlatformTableBankers", "1.25", 1, R::bankers, "1.2"},
                    RoundCase{"AlreadyWithinScale", "2.3", 2, R::up, "2.3"},
                    RoundCase{"IntegerAtNegativeScale", "1250", -2, R::plain, "1300"},
                    RoundCase{"IntegerAtNegativeScaleBankers", "1250", -2, R::bankers, "1200"},
                    RoundCase{"NegativeIntegerAtNegativeScaleDown", "-1250", -2, R::down, "-1300"},
                    RoundCase{"FarBelowScaleUp", "0.001", -5, R::up, "100000"},
                    RoundCase{"FarBelowScaleNegativeUp", "-0.001", -5, R::up, "0"},
                    RoundCase{"FarBelowScalePlain", "0.001", -5, R::plain, "0"},
                    RoundCase{"FarBelowScaleDown", "-0.001", -5, R::down, "-100000"},
                    RoundCase{"ThirtyEightDigitsCarry",
                              "9999999999999999999999999999999999999.9",
                              0,
                              R::plain,
                              "10000000000000000000000000000000000000"},
                    RoundCase{"ZeroStaysZero", "0", 2, R::up, "0"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecimalTest, ComparesAcrossExponents)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("100"), dec("1e2"));
    EXPECT_EQ(dec("-0"), dec("0"));
    // Equal values must hash alike, or QHash and QSet would treat 1.50 and 1.5 as two keys.
    EXPECT_EQ(qHash(dec("1.50")), qHash(dec("1.5")));
    EXPECT_NE(dec("1.5"), dec("-1.5"));

    // Each list is in strictly ascending order.
    const std::vector<const char *> ascending = {"-1e100",
                                                 "-99999999999999999999999999999999999999",
                                                 "-1.5",
                                                 "-1.49",
                                                 "-1e-128",
                                                 "0",
                                                 "1e-128",
                                                 "0.0999",
                                                 "0.1",
                                                 "1.5",
                                                 "1.51",
                                                 "10",
                                                 "99999999999999999999999999999999999999",
                                                 "1e38",
                                                 "1e127",
                                                 "1e164"};
    // Each pair is compared in both directions and each value with itself. The order of the
    // indexes serves as the expected answer, so a new entry must go in at its sorted place and
    // must not equal a neighbour.
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(std::string(ascending[i]) + " vs " + ascending[j]);
            EXPECT_EQ(dec(ascending[i]) <=> dec(ascending[j]), i <=> j);
        }
    }
}

TEST(DecimalTest, AddsAndSubtractsExactly)
{
    EXPECT_EQ(str(dec("0.1") + dec("0.2")), "0.3");
    // The same sum in doubles is not equal to 0.3, so this would fail if the addition went through
    // binary floating point.
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ(str(dec("-5") + dec("3")), "-2");
    EXPECT_EQ(str(dec("3") - dec("5.25")), "-2.25");
    EXPECT_EQ(str(dec("12.34") - dec("-0.66")), "13");

    // Equal operands must cancel to a zero without sign, even though they were written with
    // different numbers of decimals.
    const Decimal difference = dec("1.50") - dec("1.5");
    EXPECT_TRUE(difference.isZero());
    EXPECT_FALSE(difference.isNegative());
    EXPECT_EQ(str(difference), "0");

    // A default Decimal is zero, so it can start a sum. A thousand additions of 0.01 must give
    // exactly 10, with no error building up.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += dec("0.01");
    EXPECT_EQ(str(sum), "10");
}

TEST(DecimalTest, RoundsSumsBeyondThirtyEightDigits)
{
    const Decimal max38 = dec("99999999999999999999999999999999999999");
    // The exact sum is 10^38, a 39-digit number, but its trailing zeros move into the exponent and
    // nothing is lost. Adding 0.5 instead makes a tie that rounds away from zero to the same
    // result, and 0.4 is dropped.
    EXPECT_EQ(str(max38 + dec("1")), "1" + zeros(38));
    EXPECT_EQ(str(max38 + dec("0.5")), "1" + zeros(38));
    EXPECT_EQ(str(max38 + dec("0.4")), "99999999999999999999999999999999999999");
    EXPECT_EQ(str(dec("1e100") + dec("1")), "1" + zeros(100));
    // The exact difference is a hundred nines. Cut to 38 digits it rounds up again to 10^100, so
    // the small operand leaves no trace.
    EXPECT_EQ(str(dec("1e100") - dec("1")), "1" + zeros(100));
    EXPECT_EQ(str(dec("1e60") - dec("1e-60")), "1" + zeros(60));
    EXPECT_EQ(str(dec("1e-60") - dec("1e60")), "-1" + zeros(60));
    // One digit below the 38th: a tie away from zero, decided exactly.
    EXPECT_EQ(str(dec("1e37") + dec("0.5")), "10000000000000000000000000000000000001");
    // 10^37 already has 38 digits, so the first decimal place is the one that decides: 0.49 stays
    // below the tie and vanishes.
    EXPECT_EQ(str(dec("1e37") + dec("0.49")), "10000000000000000000000000000000000000");
}

TEST(DecimalTest, MultipliesAndRounds)
{
    EXPECT_EQ(str(dec("1.1") * dec("1.1")), "1.21");
    EXPECT_EQ(str(dec("1.5") * dec("-2")), "-3");
    EXPECT_EQ(str(dec("-0.5") * dec("-0.5")), "0.25");
    EXPECT_TRUE((dec("0") * dec("-7")).isZero());
    EXPECT_FALSE((dec("0") * dec("-7")).isNegative());
    const Decimal max38 = dec("99999999999999999999999999999999999999");
    // The exact square is 10^76 - 2 × 10^38 + 1: 37 nines, an 8, 37 zeros and a 1. Only the first
    // 38 of these 76 digits are kept, so the final 1 is rounded away and 38 zeros follow.
    EXPECT_EQ(str(max38 * max38), "99999999999999999999999999999999999998" + zeros(38));
    EXPECT_EQ(str(dec("19.99") * dec("0.19")), "3.7981");
    // Products below the smallest unit round to zero.
    EXPECT_EQ(str(dec("1e-100") * dec("1e-100")), "0");
}

TEST(DecimalTest, DividesToThirtyEightDigits)
{
    // The zero before the point is not a significant digit, so all 38 digits follow it. For 2/3
    // the first dropped digit is a 6, which turns the last kept one into a 7.
    EXPECT_EQ(str(dec("1") / dec("3")), "0.33333333333333333333333333333333333333");
    EXPECT_EQ(str(dec("2") / dec("3")), "0.66666666666666666666666666666666666667");
    EXPECT_EQ(str(dec("-2") / dec("3")), "-0.66666666666666666666666666666666666667");
    EXPECT_EQ(str(dec("10") / dec("4")), "2.5");
    EXPECT_EQ(str(dec("-1") / dec("8")), "-0.125");
    EXPECT_EQ(str(dec("119") / dec("1.19")), "100");
    EXPECT_EQ(str(dec("1e100") / dec("1e-20")), "1" + zeros(120));
    EXPECT_EQ(str(dec("99999999999999999999999999999999999999") / dec("7")),
              "14285714285714285714285714285714285714");
    // The quotient is already rounded to 38 digits, ending in 14. Multiplying by 7 therefore gives
    // an end of 98 and not 1: division followed by multiplication need not restore the value.
    EXPECT_EQ(dec("1") / dec("7") * dec("7"), dec("0.99999999999999999999999999999999999998"));
}

// Failure is reported in two ways: the operators throw a DecimalError that carries the case, while
// dividedBy returns an empty optional for a zero divisor as well as for a quotient out of range.
TEST(DecimalTest, ReportsDivisionByZeroAndOverflow)
{
    // Written out because EXPECT_THROW checks only the type, and here the error case matters.
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        (void)(dec("1") / dec("0"));
        ADD_FAILURE() << "no error";
    } catch (const DecimalError &error) {
        EXPECT_EQ(error.errorCase(), DecimalError::Case::divideByZero);
    }
    EXPECT_FALSE(dec("1").dividedBy(dec("0")).has_value());
    EXPECT_EQ(str(*dec("1").dividedBy(dec("4"))), "0.25");

    // The largest value: 38 nines at the highest exponent. One more unit in its last place makes
    // 10^165, which no longer fits, whereas adding 1 changes nothing because it lies far below the
    // last kept digit.
    const Decimal largest = dec("99999999999999999999999999999999999999e127");
    try {
        (void)(largest + dec("1e127"));
        ADD_FAILURE() << "no error";
    } catch (const DecimalError &error) {
        EXPECT_EQ(error.errorCase(), DecimalError::Case::overflow);
    }
    EXPECT_THROW((void)(dec("1e127") * dec("1e127")), DecimalError);
    EXPECT_THROW((void)(dec("1e127") / dec("1e-127")), DecimalError);
    EXPECT_FALSE(dec("1e127").dividedBy(dec("1e-127")).has_value());
    EXPECT_EQ(str(largest + dec("1")), "99999999999999999999999999999999999999" + zeros(127));
}

TEST(DecimalTest, RoundsAtExtremeScales)
{
    // Nothing to round: 1.5 has fewer decimals than the scale allows, so even up leaves it alone.
    EXPECT_EQ(dec("1.5").rounded(std::numeric_limits<int>::max(), Decimal::Rounding::up), dec("1.5"));
    EXPECT_TRUE(dec("1.5").rounded(std::numeric_limits<int>::min(), Decimal::Rounding::plain).isZero());
    EXPECT_TRUE(dec("-1.5").rounded(std::numeric_limits<int>::min(), Decimal::Rounding::up).isZero());
    // Up would have to yield one unit of the scale, 10^2147483648, so it throws. The same scale is
    // harmless when the result is zero, as in the two lines above. The negated scale does not fit
    // an int, so plain int arithmetic on it would overflow.
    EXPECT_THROW((void)dec("1.5").rounded(std::numeric_limits<int>::min(), Decimal::Rounding::up),
                 DecimalError);
    EXPECT_EQ(str(dec("1.5").rounded(-164, Decimal::Rounding::up)), "1" + zeros(164));
}

TEST(DecimalTest, NegatesWithoutNegativeZero)
{
    EXPECT_EQ(str(-dec("1.5")), "-1.5");
    EXPECT_EQ(str(-dec("-1.5")), "1.5");
    EXPECT_FALSE((-Decimal()).isNegative());
    EXPECT_EQ(str(dec("-3.25").abs()), "3.25");
}

TEST(DecimalTest, ConvertsIntegersAndDoubles)
{
    for (const std::int64_t v : {std::int64_t{0},
                                 std::int64_t{-1},
                                 std::int64_t{1234567890123},
                                 std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Decimal::fromInt64(v).toInt64(), v);
    }
    // The fraction is cut off towards zero, so -9.9 gives -9. Rounding down would give -10.
    EXPECT_EQ(dec("-9.9").toInt64(), -9);
    EXPECT_EQ(dec("9.9").toInt64(), 9);
    EXPECT_FALSE(dec("1e19").toInt64().has_value());
    // One below the smallest int64. Values out of range give an empty optional and are neither
    // wrapped nor clamped.
    EXPECT_FALSE(dec("-9223372036854775809").toInt64().has_value());

    // The result has the short digits that name the double, not its exact binary value, which
    // begins 0.1000000000000000055.
    EXPECT_EQ(str(*Decimal::fromDouble(0.1)), "0.1");
    EXPECT_EQ(str(*Decimal::fromDouble(-2.5)), "-2.5");
    EXPECT_EQ(str(*Decimal::fromDouble(1e-5)), "0.00001");
    // Through a double an integer above 2^53 loses its last digits.
    EXPECT_EQ(str(*Decimal::fromDouble(9007199254740993.0)), "9007199254740992");
    EXPECT_FALSE(Decimal::fromDouble(std::nan("")).has_value());
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).has_value());
    // Finite as a double, yet beyond the largest Decimal, so it is refused just like infinity.
    EXPECT_FALSE(Decimal::fromDouble(1e300).has_value());
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
}

// Short mantissas take a shorter road to the double than long ones: both give the double nearest to the
// exact value, the one the number's text reads as.
TEST(DecimalTest, ToDoubleIsTheNearestDoubleOnEveryRoad)
{
    // The values lie around the limits of doubles: 10^22 is the largest power of ten a double
    // holds exactly, 10^23 is not exact, and 9007199254740993 is 2^53 + 1, halfway between two
    // doubles.
    for (const char *text : {"0",
                             "1",
                             "-1",
                             "0.1",
                             "100.19",
                             "-1234567.89",
                             "0.3",
                             "2.675",
                             "1e22",
                             "1e23",
                             "123e-22",
                             "123e-23",
                             "9007199254740992",
                             "9007199254740993",
                             "-9007199254740993.5",
                             "0.000000000000000000001",
                             "12345678901234567890123456789.123",
                             "4.35",
                             "1.0000000000000002"}) {
        SCOPED_TRACE(text);
        const Decimal number = dec(text);
        // Two independent readers give the expected value: Qt from the printed text and the C
        // library from the original one. Equality is exact, so being off by a single bit fails.
        EXPECT_EQ(number.toDouble(), number.toString().toDouble());
        EXPECT_EQ(number.toDouble(), std::strtod(text, nullptr));
    }
}
