// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJsonValue.h"

#include "foundation/ZqJSONEncodable.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Tests the JSON value type itself: its kinds, the conversions between them, equality, copying and
// descriptions. This helper turns number text into a value, and on invalid text it records a
// failure and returns nil so that the calling test can go on. Number text is kept digit for digit
// and converted on request, which is why many cases compare exact digits with 64-bit integers or
// doubles. Accessors for another kind are expected to give an empty result.
ZqJsonValue number(const char *text)
{
    const std::optional<ZqJsonValue> value = ZqJsonValue::fromNumberText(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(ZqJsonValue());
}

TEST(ZqJsonValueTest, NumberTextIsCheckedAgainstStrictGrammar)
{
    for (const char *valid :
         {"0", "-0", "19.99", "1.50", "1e21", "1E+5", "-1.5e-3", "12345678901234567890123"}) {
        SCOPED_TRACE(valid);
        const std::optional<ZqJsonValue> value = ZqJsonValue::fromNumberText(QString::fromLatin1(valid));
        ASSERT_TRUE(value.has_value());
        // Even a plain 0 stays number text here, whereas the parser turns such digits into an
        // integer.
        EXPECT_EQ(value->kind(), ZqJsonValue::Kind::number);
        EXPECT_EQ(value->numberText(), QString::fromLatin1(valid));
    }
    // The whole text has to match the grammar, so a space on either side is enough to reject it.
    for (const char *invalid :
         {"", "01", "1.", ".5", "+1", "1e", "1e+", "-", "abc", " 1", "1 ", "0x10", "NaN"}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(ZqJsonValue::fromNumberText(QString::fromLatin1(invalid)).has_value());
    }
}

// An empty expected value means that the text has no exact signed 64-bit integer.
struct IntCase {
    const char *text;
    std::optional<qint64> expected;
};

TEST(ZqJsonValueTest, ToInt64IsExactOnTheDigits)
{
    // The exponent is applied to the digits: 1.5e1 moves the point one place and gives 15, while
    // 1e-2 leaves a fraction and gives nothing. Zero stays zero under any exponent. The range is
    // not symmetric, so 9223372036854775808 fails while its negative is the minimum.
    const IntCase cases[] = {
        {"3", 3},
        {"3.0", 3},
        {"1e2", 100},
        {"1.5e1", 15},
        {"-0", 0},
        {"0.00", 0},
        {"0e-5", 0},
        {"3.5", std::nullopt},
        {"1e-2", std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"-9223372036854775809", std::nullopt},
        {"12345678901234567890123", std::nullopt},
        {"9007199254740993.0", 9007199254740993LL}, // a double would round it
        {"1e400", std::nullopt},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number(c.text).toInt64(), c.expected);
    }
}

TEST(ZqJsonValueTest, ToDoubleCoversEveryNumberKind)
{
    EXPECT_EQ(number("19.99").toDouble(), 19.99);
    // Text beyond the range of a double becomes infinity with its sign, and text too small for one
    // becomes zero; neither counts as a failure.
    EXPECT_EQ(number("1e400").toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("-1e400").toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(number("1e-400").toDouble(), 0.0);
    EXPECT_EQ(ZqJsonValue(7).toDouble(), 7.0);
    EXPECT_EQ(ZqJsonValue(0.5).toDouble(), 0.5);
    // Strings and booleans are not converted, even when the string reads as a number.
    EXPECT_FALSE(ZqJsonValue(u"1"_s).toDouble().has_value());
    EXPECT_FALSE(ZqJsonValue(true).toDouble().has_value());
}

TEST(ZqJsonValueTest, RealToInt64OnlyForIntegralValuesInRange)
{
    EXPECT_EQ(ZqJsonValue(4.0).toInt64(), 4);
    EXPECT_FALSE(ZqJsonValue(4.5).toInt64().has_value());
    // 2^63 is one more than the largest qint64, and that maximum has no exact double, so the upper
    // bound must exclude 2^63 itself. -2^63 is exactly the minimum and has to pass.
    EXPECT_FALSE(ZqJsonValue(0x1p63).toInt64().has_value());
    EXPECT_EQ(ZqJsonValue(-0x1p63).toInt64(), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(ZqJsonValue(std::nan("")).toInt64().has_value());
}

TEST(ZqJsonValueTest, NumberTextOfEachKind)
{
    EXPECT_EQ(ZqJsonValue(-42).numberText(), u"-42"_s);
    EXPECT_EQ(ZqJsonValue(19.99).numberText(), u"19.99"_s);
    EXPECT_EQ(ZqJsonValue(0.1).numberText(), u"0.1"_s);
    EXPECT_EQ(ZqJsonValue(-0.0).numberText(), u"-0"_s);
    // A non-finite double yields the text null, while a value that is no number at all yields an
    // empty string.
    EXPECT_EQ(ZqJsonValue(std::numeric_limits<double>::infinity()).numberText(), u"null"_s);
    EXPECT_EQ(ZqJsonValue(u"5"_s).numberText(), QString());
}

TEST(ZqJsonValueTest, UnsignedAboveSignedRangeKeepsItsDigits)
{
    // 2^64 - 1 does not fit a signed 64-bit integer, so it is kept as number text; 2^63 - 1 still
    // fits and becomes an integer.
    const ZqJsonValue big(18446744073709551615ULL);
    EXPECT_EQ(big.kind(), ZqJsonValue::Kind::number);
    EXPECT_EQ(big.numberText(), u"18446744073709551615"_s);
    EXPECT_EQ(ZqJsonValue(9223372036854775807ULL).kind(), ZqJsonValue::Kind::integer);
}

TEST(ZqJsonValueTest, LiteralBecomesStringNotBool)
{
    // A char pointer converts to bool by a built-in conversion, which C++ prefers over a
    // conversion through a class such as QString, so a literal could easily end up as true.
    const ZqJsonValue value("grün");
    EXPECT_TRUE(value.isString());
    EXPECT_EQ(value.toString(), u"grün"_s);
}

TEST(ZqJsonValueTest, NilAndNullAreDifferent)
{
    EXPECT_TRUE(ZqJsonValue().isNil());
    EXPECT_TRUE(ZqJsonValue::null().isNull());
    EXPECT_FALSE(ZqJsonValue() == ZqJsonValue::null());
}

TEST(ZqJsonValueTest, CopiesDoNotShareChanges)
{
    ZqJsonValue original(ZqJsonValue::Object{{u"a"_s, 1}});
    ZqJsonValue copy = original;
    copy.objectRef()[u"b"_s] = 2;
    // Asking an integer member for its array replaces it with one. The original must keep its 1,
    // so the change may not reach anything the two values share.
    copy.objectRef()[u"a"_s].arrayRef().push_back(true);
    EXPECT_EQ(original.object().size(), 1u);
    EXPECT_EQ(original.value(u"a"_s), ZqJsonValue(1));
    EXPECT_EQ(copy.object().size(), 2u);
    EXPECT_TRUE(copy.value(u"a"_s).isArray());
}

TEST(ZqJsonValueTest, AccessorsOfOtherKindsAreEmpty)
{
    const ZqJsonValue text(u"x"_s);
    // Reading as the wrong kind gives an empty container, a null pointer or nil, so callers need
    // not check the kind first.
    EXPECT_TRUE(text.array().empty());
    EXPECT_TRUE(text.object().empty());
    EXPECT_EQ(text.find(u"x"_s), nullptr);
    EXPECT_TRUE(text.value(u"x"_s).isNil());
    EXPECT_FALSE(text.toBool().has_value());
    EXPECT_TRUE(text.binary().isEmpty());
}

TEST(ZqJsonValueTest, EqualityComparesContentAndKind)
{
    const ZqJsonValue a(ZqJsonValue::Array{1, u"x"_s, ZqJsonValue::null()});
    const ZqJsonValue b(ZqJsonValue::Array{1, u"x"_s, ZqJsonValue::null()});
    EXPECT_EQ(a, b);
    // Integer 1, double 1.0 and number text 1.0 are three kinds and compare unequal in spite of
    // the same amount.
    EXPECT_FALSE(ZqJsonValue(1) == ZqJsonValue(1.0));
    EXPECT_FALSE(ZqJsonValue(1) == number("1.0"));
    EXPECT_EQ(ZqJsonValue::fromBinary("ab"), ZqJsonValue::fromBinary("ab"));
    EXPECT_FALSE(ZqJsonValue::fromBinary("ab") == ZqJsonValue(u"ab"_s));
}

TEST(ZqJsonValueTest, UrlIsItsAbsoluteString)
{
    // The result is an ordinary string holding the encoded URL, so it equals one built from the
    // same text.
    const ZqJsonValue value = ZqJsonValue::fromUrl(QUrl(u"https://example.org/a b?q=1"_s));
    EXPECT_EQ(value, ZqJsonValue(u"https://example.org/a%20b?q=1"_s));
}

class Rate : public ZqJSONEncodable
{
public:
    ZqJsonValue::Object jsonObjectForm() const override { return {{u"rate"_s, 19.0}}; }
};

TEST(ZqJsonValueTest, EncodableBecomesItsObjectForm)
{
    // The braces matter: with parentheses, value(Rate()) would declare a function instead of a
    // variable.
    const ZqJsonValue value{Rate()};
    EXPECT_EQ(value, ZqJsonValue(ZqJsonValue::Object{{u"rate"_s, 19.0}}));
}

TEST(ZqJsonValueTest, DescriptionOfEachKind)
{
    EXPECT_EQ(ZqJsonValue().description(), u"nil"_s);
    EXPECT_EQ(ZqJsonValue::null().description(), u"<null>"_s);
    EXPECT_EQ(ZqJsonValue(false).description(), u"false"_s);
    // A string describes itself without quotes or escapes at the top level, but inside an object
    // it appears as quoted JSON.
    EXPECT_EQ(ZqJsonValue(u"a\"b"_s).description(), u"a\"b"_s);
    EXPECT_EQ(ZqJsonValue::fromBinary("abc").description(), u"3 bytes"_s);
    EXPECT_EQ(ZqJsonValue(ZqJsonValue::Object{{u"b"_s, 1}, {u"a"_s, u"x"_s}}).description(),
              u"{\"a\":\"x\",\"b\":1}"_s);
}

} // namespace
