// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TaxRate.h"

#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

TEST(TaxRateTest, ObjectFormHoldsOnlyTheRate)
{
    // A whole number is written without a decimal point.
    EXPECT_EQ(zqJSONString(ZqJsonValue(TaxRate(19)), false), u"{\"rate\":19}"_s);
    EXPECT_EQ(zqJSONString(ZqJsonValue(TaxRate(7.7)), false), u"{\"rate\":7.7}"_s);
    EXPECT_EQ(zqJSONString(ZqJsonValue(TaxRate(9.975)), false), u"{\"rate\":9.975}"_s);
}

// 7.5 has an exact binary form, so the rate can be compared without a tolerance.
TEST(TaxRateTest, ReadsTheRateAndIgnoresOtherMembers)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(R"({"name":"reduced","rate":7.5})");
    ASSERT_TRUE(value);
    const std::optional<TaxRate> rate = TaxRate::fromJson(*value);
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->rate(), 7.5);
}

TEST(TaxRateTest, RatesRoundTripThroughStoredData)
{
    // Rates are written in the text order of their keys, not by amount or by the order given here:
    // "19" comes before "7.7" because "1" sorts before "7".
    const TaxRates rates{{u"19"_s, TaxRate(19)}, {u"7.7"_s, TaxRate(7.7)}, {u"0"_s, TaxRate(0)}};
    const QByteArray data = zqTaxRatesJson(rates);
    EXPECT_EQ(data, QByteArray(R"({"0":{"rate":0},"19":{"rate":19},"7.7":{"rate":7.7}})"));
    const std::optional<TaxRates> read = zqTaxRatesFromJson(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rates);
}

TEST(TaxRateTest, EmptyObjectIsAnEmptyList)
{
    QString error;
    const std::optional<TaxRates> read = zqTaxRatesFromJson("{}", &error);
    // Prints the reader's reason if an empty object is refused.
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_TRUE(read->empty());
}

TEST(TaxRateTest, DataThatIsNoObjectOfRatesIsRefusedWithAReason)
{
    const char *cases[] = {
        "",                            // no data
        "[]",                          // an array
        R"({"19":{"rate":19})",        // cut off
        R"({"19":{"rate":19},"7":7})", // a member that is no object
        R"({"19":{"rate":"19"}})",     // a text rate
        R"({"19":{"rate":null}})",     // a null rate
        R"({"19":{}})",                // no rate
        R"({"19":{"rate":1e400}})",    // beyond a double
        R"({19:{"rate":19}})",         // JSON5 is not what the writer stores
    };
    // Each case must give its own reason: the string is declared inside the loop, so text left by
    // an earlier case cannot satisfy the check.
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        QString error;
        EXPECT_FALSE(zqTaxRatesFromJson(QByteArray(json), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TaxRateTest, KeyTextRoundsTheShortestFormHalfToEven)
{
    const struct {
        double rate;
        const char *key;
    } cases[] = {
        {19, "19"},
        {16.0, "16"},
        {7.5, "7.5"},
        {9.975, "9.975"},
        {12.34567, "12.3457"},
        {1.00025, "1.0002"}, // the double lies above the half; the typed digits are a true half
        {1.00035, "1.0004"},
        {0.00004, "0"},
        {-7.5, "-7.5"},
        {1234567, "1234567"}, // no grouping
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(zqTaxRateKey(c.rate), QString::fromLatin1(c.key));
    }
}

// Values that are not finite still get a fixed key. For 1e300 the test asks only for some text and
// leaves its form open.
TEST(TaxRateTest, KeyTextOfARateWithoutDecimalFormIsItsDescription)
{
    EXPECT_EQ(zqTaxRateKey(std::numeric_limits<double>::quiet_NaN()), u"nan"_s);
    EXPECT_EQ(zqTaxRateKey(std::numeric_limits<double>::infinity()), u"inf"_s);
    EXPECT_FALSE(zqTaxRateKey(1e300).isEmpty());
}
