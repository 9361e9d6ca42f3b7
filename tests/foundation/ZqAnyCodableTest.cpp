// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAnyCodable.h"

#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{

using Kind = ZqJsonValue::Kind;
using Object = ZqJsonValue::Object;
using Array = ZqJsonValue::Array;

// Drives ZqAnyCodable in both directions: JSON text is parsed and decoded into a holder whose
// `value` is compared, and holders are encoded back into JSON. The two directions fail with
// different error cases, dataCorrupted for decoding and invalidValue for encoding, so each has its
// own table of refused values. The helper here reports text that does not parse as a test failure
// and goes on with null, so a bad literal never reads an empty optional.
ZqAnyCodable decodeText(const char *text)
{
    const std::optional<ZqJsonValue> json = ZqJsonParser::parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return ZqAnyCodable::decode(json.value_or(ZqJsonValue::null()));
}

TEST(ZqAnyCodableTest, DecodesEachJsonKindToItsHeldKind)
{
    struct Case {
        const char *json;
        Kind kind;
        ZqJsonValue value;
    };

    // The number rows sit on the edges. A number without a fraction becomes an integer when it
    // fits a qint64, so 3.0 gives 3 and the smallest qint64 stays exact, while
    // 9223372036854775808, one above the largest, becomes a double. The quoted 42 has to stay
    // text.
    const Case cases[] = {
        {"null", Kind::null, ZqJsonValue::null()},
        {"3", Kind::integer, 3},
        {"-9223372036854775808", Kind::integer, std::numeric_limits<qint64>::min()},
        {"3.0", Kind::integer, 3},
        {"3.5", Kind::real, 3.5},
        {"19.99", Kind::real, 19.99},
        {"9223372036854775808", Kind::real, 9223372036854775808.0},
        {"true", Kind::boolean, true},
        {"false", Kind::boolean, false},
        {"\"42\"", Kind::string, u"42"_s},
        {"\"\"", Kind::string, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const ZqAnyCodable holder = decodeText(c.json);
        EXPECT_EQ(holder.value.kind(), c.kind);
        EXPECT_EQ(holder.value, c.value);
    }
}

TEST(ZqAnyCodableTest, NestedContainersHoldPlainValues)
{
    const ZqAnyCodable holder = decodeText(R"({"a":[1,{"b":[2.5,"x",null]}],"c":{"d":true}})");
    const ZqJsonValue expected(Object{
        {u"a"_s, Array{1, Object{{u"b"_s, Array{2.5, u"x"_s, ZqJsonValue::null()}}}}},
        {u"c"_s, Object{{u"d"_s, true}}},
    });
    EXPECT_EQ(holder.value, expected);
}

TEST(ZqAnyCodableTest, UndecodableValuesThrowUnsupportedType)
{
    // The text 1e400 lies above the largest double, about 1.8e308, so it fits neither number kind.
    // The array shows that one refused element makes the whole container fail.
    const ZqJsonValue values[] = {ZqJsonValue(),
                                  ZqJsonValue::fromBinary("x"),
                                  *ZqJsonValue::fromNumberText(u"1e400"),
                                  Array{ZqJsonValue::fromBinary("x")}};
    for (const ZqJsonValue &value : values) {
        SCOPED_TRACE(value.description().toStdString());
        try {
            ZqAnyCodable::decode(value);
            // Reached when decode returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ZqAnyCodableError &error) {
            EXPECT_EQ(error.errorCase(), ZqAnyCodableError::Case::dataCorrupted);
            EXPECT_EQ(error.debugDescription(), u"Unsupported type"_s);
        }
    }
}

TEST(ZqAnyCodableTest, NullRoundTrips)
{
    const ZqAnyCodable holder = decodeText("null");
    EXPECT_EQ(zqJSONString(holder.encode(), false), u"null"_s);
}

TEST(ZqAnyCodableTest, DecodeThenEncodeGivesTheSameJson)
{
    // The comparison is made on characters, so the text is written without blanks. The quoted 7
    // beside real numbers shows that neither direction turns text into a number.
    const char *text = R"({"a":[1,-2,3.5,"7",true,null],"b":{"c":{"d":[]}},"e":"x"})";
    EXPECT_EQ(zqJSONString(decodeText(text).encode(), false), QString::fromLatin1(text));
}

TEST(ZqAnyCodableTest, NilMemberEncodesAsNull)
{
    // Inside a container a default-made value is written as null, although encode refuses the same
    // value when it stands alone, as the first row of UnencodableValuesNameTheirType shows.
    const ZqAnyCodable holder(Object{{u"gone"_s, ZqJsonValue()}, {u"list"_s, Array{ZqJsonValue(), 1}}});
    EXPECT_EQ(zqJSONString(holder.encode(), true), uR"({"gone":null,"list":[null,1]})"_s);
}

TEST(ZqAnyCodableTest, ExactNumberTextEncodesAsIntegerOrDouble)
{
    const ZqAnyCodable holder(
        Array{*ZqJsonValue::fromNumberText(u"4.0"), *ZqJsonValue::fromNumberText(u"0.25")});
    // Values made from number text leave encode as ordinary numbers: 4.0 has no fraction and
    // becomes the integer 4, while 0.25 becomes a double.
    const ZqJsonValue encoded = holder.encode();
    EXPECT_EQ(encoded, ZqJsonValue(Array{4, 0.25}));
}

TEST(ZqAnyCodableTest, UnencodableValuesNameTheirType)
{
    struct Case {
        ZqJsonValue value;
        const char16_t *message;
    };

    // The message names the innermost value that failed and not its container, so binary data
    // under the key k gives the same text as binary data alone. Infinity is a valid double, but
    // JSON has no way to write it.
    const Case cases[] = {
        {ZqJsonValue(), u"Unsupported type: Optional<Any>"},
        {ZqJsonValue::fromBinary("x"), u"Unsupported type: Data"},
        {Object{{u"k"_s, ZqJsonValue::fromBinary("x")}}, u"Unsupported type: Data"},
        {std::numeric_limits<double>::infinity(), u"Unsupported type: Double"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        try {
            ZqAnyCodable(c.value).encode();
            ADD_FAILURE() << "no error";
        } catch (const ZqAnyCodableError &error) {
            EXPECT_EQ(error.errorCase(), ZqAnyCodableError::Case::invalidValue);
            EXPECT_EQ(error.debugDescription(), QString::fromUtf16(c.message));
        }
    }
}

TEST(ZqAnyCodableTest, UnwrapOptionalAtAnyDepth)
{
    EXPECT_EQ(zqUnwrapOptional(std::optional<std::optional<int>>(5)), ZqJsonValue(5));
    EXPECT_EQ(zqUnwrapOptional(std::optional<int>()), ZqJsonValue::null());
    // The outer optional is engaged here and holds an empty inner one. Looking at the outer level
    // alone would find a value, yet the result has to be null.
    EXPECT_EQ(zqUnwrapOptional(std::optional<std::optional<int>>(std::optional<int>())), ZqJsonValue::null());
    EXPECT_EQ(zqUnwrapOptional(ZqJsonValue(5)), ZqJsonValue(5));
    EXPECT_EQ(zqUnwrapOptional(ZqJsonValue()), ZqJsonValue::null());
    EXPECT_EQ(zqUnwrapOptional(std::optional<QString>(u"x"_s)), ZqJsonValue(u"x"_s));
}

} // namespace
