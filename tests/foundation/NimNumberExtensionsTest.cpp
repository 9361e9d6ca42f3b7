// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimNumberExtensions.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Checks rounding to two digits, amounts as whole cents, the tax rate found from gross and tax,
// and number texts free of the locale. dec() builds the Decimal values from text, so that no
// binary fraction slips in, and takes the result without a check: its argument must be a valid
// number. The rate cases run as separate parameterized tests, each named after its table entry.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Amounts are kept as text and parsed in the test. The name becomes part of the test's name, so it
// must be unique and use only letters, digits and underscores.
struct RateCase {
    const char *name;
    const char *gross;
    const char *tax;
    const char *expected; // nullptr: no rate
};

class RateFromGrossWithTaxTest : public testing::TestWithParam<RateCase>
{
};

} // namespace

TEST(NimNumberExtensionsTest, TwoDigitsRoundsHalfAwayFromZero)
{
    EXPECT_EQ(twoDigits(dec("2.345")), dec("2.35"));
    // Away from zero means that negative amounts mirror positive ones: -2.345 gives -2.35, not
    // -2.34.
    EXPECT_EQ(twoDigits(dec("-2.345")), dec("-2.35"));
    EXPECT_EQ(twoDigits(dec("1200")), dec("1200"));
    EXPECT_EQ(twoDigits(26.6), dec("26.6"));
    // 0.285 is 0.28499999... as a double; its shortest text is what the script meant.
    EXPECT_EQ(twoDigits(0.285), dec("0.29"));
    // A double can hold values with no decimal counterpart; these give no value rather than zero.
    EXPECT_FALSE(twoDigits(std::nan("")).has_value());
    EXPECT_FALSE(twoDigits(std::numeric_limits<double>::infinity()).has_value());
}

TEST(NimNumberExtensionsTest, AmountsEqualToTheCentShareTheirInteger)
{
    EXPECT_EQ(amountIntegerValue(dec("12.3")), amountIntegerValue(dec("12.30")));
    EXPECT_EQ(amountIntegerValue(dec("12.3")), 1230);
    EXPECT_EQ(amountIntegerValue(dec("12.301")), 1230);
    EXPECT_NE(amountIntegerValue(dec("12.31")), amountIntegerValue(dec("12.3")));
    // -0.005 is half a cent, and half rounds away from zero, hence -1.
    EXPECT_EQ(amountIntegerValue(dec("-0.005")), -1);
    // Amounts too large for 64 bits stop at the nearest limit instead of wrapping around to a
    // wrong sign.
    EXPECT_EQ(amountIntegerValue(dec("1e30")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(amountIntegerValue(dec("-1e30")), std::numeric_limits<std::int64_t>::min());
}

TEST_P(RateFromGrossWithTaxTest, GivesTheRateTheTaxStandsFor)
{
    const RateCase &c = GetParam();
    const std::optional<Decimal> rate = rateFromGrossWithTax(dec(c.gross), dec(c.tax));
    // A null expectation has to be handled first, because dec() would otherwise be given a null
    // pointer.
    if (!c.expected) {
        EXPECT_FALSE(rate.has_value());
        return;
    }
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(*rate, dec(c.expected)) << rate->toString().toStdString();
}

// Tax rounded to the cent must still lead to the plain rate: 10.00 - 1.60 leaves 8.40 net, and
// 1.60 / 8.40 is 19.05 %, but 19 % of 8.40 is 1.596, which rounds to 1.60, so 19 is right. Zero
// tax on a real net is a rate of 0, whereas a net of zero has no rate.
INSTANTIATE_TEST_SUITE_P(Cases,
                         RateFromGrossWithTaxTest,
                         testing::Values(RateCase{"Exact", "119.00", "19.00", "19"},
                                         RateCase{"Reduced", "107", "7", "7"},
                                         RateCase{"RoundedTaxStillNineteen", "10.00", "1.60", "19"},
                                         RateCase{"SmallAmountNineteen", "2.50", "0.40", "19"},
                                         RateCase{"OneFractionDigit", "105.50", "5.50", "5.5"},
                                         RateCase{"SwissRate", "107.70", "7.70", "7.7"},
                                         RateCase{"CreditNote", "-119", "-19", "19"},
                                         RateCase{"NoTax", "50", "0", "0"},
                                         RateCase{"NoNet", "19", "19", nullptr},
                                         RateCase{"NothingAtAll", "0", "0", nullptr},
                                         RateCase{"OutOfRange", "9e164", "-9e164", nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NimNumberExtensionsTest, StringValueWithPeriodIgnoresTheLocale)
{
    // Remembers the default locale, which applies to the whole process and is put back at the end.
    const QLocale before;
    // German writes a comma before the fraction, so text that followed the default locale would
    // differ from the expected one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const struct {
        const char *decimal;
        const char *expected;
    } decimals[] = {{"12.50", "12.5"}, {"-0.05", "-0.05"}, {"1234567.8", "1234567.8"}, {"100", "100"}};

    for (const auto &c : decimals) {
        SCOPED_TRACE(c.decimal);
        // Parsed while the German default is active, so reading a period must not depend on the
        // locale either.
        const std::optional<Decimal> value = Decimal::fromString(QString::fromLatin1(c.decimal));
        ASSERT_TRUE(value);
        // Zeros at the end are not kept: 12.50 comes out as `12.5`, so this is no format for
        // amounts with fixed digits.
        EXPECT_EQ(stringValueWithPeriod(*value), QString::fromLatin1(c.expected));
    }

    const struct {
        double value;
        const char *expected;
    } doubles[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {1234.5, "1234.5"}, {19, "19"}, {1e20, "1e+20"}};

    for (const auto &c : doubles) {
        SCOPED_TRACE(c.expected);
        // Doubles come out in their shortest form: 19 has no fraction, and a value as large as
        // 1e20 uses an exponent.
        EXPECT_EQ(stringValueWithPeriod(c.value), QString::fromLatin1(c.expected));
    }
    QLocale::setDefault(before);
}
