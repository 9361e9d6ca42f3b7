// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/DecimalExtensions.h"

#include "foundation/ZqJsonValue.h"
#include "support/ZqLogRecorder.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Line = ZqLogRecorder::Line;

// Checks how loosely typed values, from QVariant or JSON, become exact decimals. Outcomes fall
// into three groups: a number, nothing without a log line (absent values, unreadable texts,
// not-a-number), and nothing with one warning (types that cannot be a number). The fixture's
// recorder collects the log, so a test can tell the last two apart although both return an empty
// optional.
class DecimalExtensionsTest : public testing::Test
{
protected:
    std::vector<Line> lines() const { return m_recorder.lines(); }

    // GoogleTest builds a new fixture for each test, so each starts with its own recorder and the
    // line counts do not carry over.
    ZqLogRecorder m_recorder;
};

// Results are compared as text, which shows each digit kept or lost. An empty optional stays
// empty, so "nothing" cannot be confused with a number.
std::optional<std::string> fromAny(const QVariant &value)
{
    const std::optional<Decimal> result = zqDecimalNumberFromAny(value);
    if (!result)
        return std::nullopt;
    return result->toString().toStdString();
}

} // namespace

TEST_F(DecimalExtensionsTest, AbsentValueGivesNothingAndNoLog)
{
    EXPECT_EQ(fromAny(QVariant()), std::nullopt);
    EXPECT_TRUE(lines().empty());
}

TEST_F(DecimalExtensionsTest, DecimalComesBackUnchanged)
{
    const Decimal value = *Decimal::fromString(u"12.345");
    EXPECT_EQ(zqDecimalNumberFromAny(QVariant::fromValue(value)), value);
}

TEST_F(DecimalExtensionsTest, ReadsTextsWithPointAsSeparator)
{
    // Reading skips leading space, takes the longest number at the start and ignores the rest: "
    // -4.5 EUR" gives -4.5 and "12,50" stops at the comma. "EUR 3" does not start with a number,
    // so it gives nothing.
    const std::vector<std::pair<QString, std::optional<std::string>>> cases = {
        {QStringLiteral("12.50"), "12.5"},
        {QStringLiteral("12,50"), "12"}, // the comma is no decimal separator here
        {QStringLiteral(" -4.5 EUR"), "-4.5"},
        {QStringLiteral("+1e3"), "1000"},
        {QStringLiteral("abc"), std::nullopt}, // no not-a-number value that could reach a sum
        {QStringLiteral("EUR 3"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("NaN"), std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(fromAny(text), expected);
    }
    EXPECT_TRUE(lines().empty()); // a bad text is no unsupported type
}

TEST_F(DecimalExtensionsTest, ConvertsNumbers)
{
    EXPECT_EQ(fromAny(QVariant(7)), "7");
    EXPECT_EQ(fromAny(QVariant(-7LL)), "-7");
    EXPECT_EQ(fromAny(QVariant(true)), "1");
    EXPECT_EQ(fromAny(QVariant(false)), "0");
    EXPECT_EQ(fromAny(QVariant(0.1)), "0.1");
    // The float has to be converted with its own short precision. Widened to a double first, it
    // would read as about 19.98999977.
    EXPECT_EQ(fromAny(QVariant(19.99f)), "19.99");
    EXPECT_EQ(fromAny(QVariant(std::nan(""))), std::nullopt);
    // Integers above 2^53 stay exact: they do not pass through a double.
    EXPECT_EQ(fromAny(QVariant(qlonglong{9007199254740993})), "9007199254740993");
    // This value does not fit a signed 64-bit integer, so unsigned values must be read as such.
    EXPECT_EQ(fromAny(QVariant(std::numeric_limits<qulonglong>::max())), "18446744073709551615");
    EXPECT_TRUE(lines().empty());
}

TEST_F(DecimalExtensionsTest, UnsupportedTypesGiveNothingAndOneWarning)
{
    const std::vector<std::pair<QVariant, QString>> cases = {
        {QVariantList{1, QStringLiteral("a")},
         QStringLiteral("zqDecimalNumberFromAny: Unsupported type QVariantList for value=[1,\"a\"]")},
        {QVariantMap{{QStringLiteral("gross"), 2}},
         QStringLiteral("zqDecimalNumberFromAny: Unsupported type QVariantMap for value={\"gross\":2}")},
    };
    for (const auto &[value, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        // Log lines add up over the cases, so each case compares with the count taken just before
        // it.
        const std::size_t before = lines().size();
        EXPECT_EQ(fromAny(value), std::nullopt);
        const std::vector<Line> after = lines();
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back().level, ZqLogLevel_warning);
        EXPECT_EQ(after.back().file, "Libs/Extensions/decimal");
        EXPECT_EQ(after.back().message, message);
    }
    // Null and bytes are no numbers either.
    EXPECT_EQ(fromAny(QVariant::fromValue(nullptr)), std::nullopt);
    EXPECT_EQ(fromAny(QVariant(QByteArray("12"))), std::nullopt);
    // Two lines from the loop, one for null and one for the bytes. The bytes are refused by type
    // although they spell "12", which a text would turn into a number.
    ASSERT_EQ(lines().size(), 4U);
    EXPECT_TRUE(
        lines()[3].message.startsWith(QStringLiteral("zqDecimalNumberFromAny: Unsupported type QByteArray")));
}

TEST_F(DecimalExtensionsTest, StringHelper)
{
    EXPECT_EQ(zqDecimalNumberWithString(u"19.99"), Decimal::fromString(u"19.99"));
    EXPECT_EQ(zqDecimalNumberWithString(u"x"), std::nullopt);
}

TEST_F(DecimalExtensionsTest, JsonNumbersKeepTheirExactDigits)
{
    const auto fromJson = [](const ZqJsonValue &value) -> std::optional<std::string> {
        const std::optional<Decimal> result = zqDecimalNumberFromJson(value);
        if (!result)
            return std::nullopt;
        return result->toString().toStdString();
    };
    EXPECT_EQ(fromJson(*ZqJsonValue::fromNumberText(u"12.50")), "12.5");
    // These digits are far more than a double holds, so the number's text must reach the decimal
    // directly. The double 0.1 further down gives just "0.1".
    EXPECT_EQ(fromJson(*ZqJsonValue::fromNumberText(u"0.1000000000000000055511151231257827")),
              "0.1000000000000000055511151231257827");
    EXPECT_EQ(fromJson(*ZqJsonValue::fromNumberText(u"9007199254740993")), "9007199254740993");
    EXPECT_EQ(fromJson(*ZqJsonValue::fromNumberText(u"-1e2")), "-100");
    EXPECT_EQ(fromJson(ZqJsonValue(7LL)), "7");
    EXPECT_EQ(fromJson(ZqJsonValue(0.1)), "0.1");
    EXPECT_EQ(fromJson(ZqJsonValue(true)), "1");
    EXPECT_EQ(fromJson(ZqJsonValue(QStringLiteral("12,50"))), "12");
    EXPECT_EQ(fromJson(ZqJsonValue(QStringLiteral("abc"))), std::nullopt);
    // A default-constructed value counts as absent and is passed over silently, unlike the
    // explicit JSON null below, which is logged as an unsupported type.
    EXPECT_EQ(fromJson(ZqJsonValue()), std::nullopt);
    EXPECT_TRUE(lines().empty());

    EXPECT_EQ(fromJson(ZqJsonValue::null()), std::nullopt);
    EXPECT_EQ(fromJson(ZqJsonValue(ZqJsonValue::Array{ZqJsonValue(1)})), std::nullopt);
    // The log was still empty before the last two conversions, so these lines belong to null and
    // the array, in that order.
    const std::vector<Line> logged = lines();
    ASSERT_EQ(logged.size(), 2U);
    EXPECT_EQ(logged[0].message,
              QStringLiteral("zqDecimalNumberFromAny: Unsupported type null for value=<null>"));
    EXPECT_EQ(logged[1].message,
              QStringLiteral("zqDecimalNumberFromAny: Unsupported type array for value=[1]"));
    EXPECT_EQ(logged[1].level, ZqLogLevel_warning);
}
