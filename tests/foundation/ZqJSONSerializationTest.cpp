// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONSerialization.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{

using Object = ZqJsonValue::Object;
using Array = ZqJsonValue::Array;

// Covers reading an object from text and writing a value back as compact, pretty or UTF-8 JSON.
// Reading accepts JSON5 but yields nothing unless the top level is an object. Writing can fail as
// well, so results are optionals: a scalar at the top, or a value without a JSON form at any
// tested depth, gives no text at all.
TEST(ZqJSONSerializationTest, ObjectOfArrayTextIsNil)
{
    EXPECT_FALSE(zqJSONObject(u"[1,2]"_s).has_value());
    EXPECT_FALSE(zqJSONObject(u"5"_s).has_value());
    EXPECT_FALSE(zqJSONObject(u"\"a\""_s).has_value());
}

TEST(ZqJSONSerializationTest, ObjectAllowsJson5)
{
    const std::optional<Object> object =
        zqJSONObject(u"{ // tags\n  work: true, 'rate': .5, \"n\": 0x10, list: [1,2,], }"_s);
    ASSERT_TRUE(object.has_value());
    // Equality looks at the kind too, so rate is built from number text: .5 is read as the number
    // 0.5, not as a double, and 0x10 as the integer 16.
    EXPECT_EQ(ZqJsonValue(*object),
              ZqJsonValue(Object{{u"work"_s, true},
                                 {u"rate"_s, *ZqJsonValue::fromNumberText(u"0.5")},
                                 {u"n"_s, 16},
                                 {u"list"_s, Array{1, 2}}}));
}

TEST(ZqJSONSerializationTest, ObjectOfBrokenTextIsNil)
{
    QString loneSurrogate = u"{\"a\":\""_s;
    loneSurrogate.append(QChar(0xDC00));
    loneSurrogate.append(u"\"}"_s);
    for (const QString &text : {u""_s, u"{"_s, u"{\"a\":}"_s, u"{\"a\":1}}"_s, loneSurrogate}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(zqJSONObject(text).has_value());
    }
}

TEST(ZqJSONSerializationTest, TextSortsKeysAndKeepsSlashes)
{
    const ZqJsonValue record(Object{{u"url"_s, u"a/b"_s}, {u"a"_s, Array{ZqJsonValue(), 1.5}}});
    EXPECT_EQ(zqJSONText(record), uR"({"a":[null,1.5],"url":"a/b"})"_s);
}

TEST(ZqJSONSerializationTest, TextKeyOrderIgnoresCaseAndComparesDigitRunsByValue)
{
    // Digit runs compare as numbers, so a2 precedes a10 although '1' sorts below '2' as a
    // character.
    const ZqJsonValue record(Object{{u"b"_s, 1}, {u"a10"_s, 2}, {u"a2"_s, 3}, {u"A"_s, 4}, {u"a"_s, 5}});
    EXPECT_EQ(zqJSONText(record), uR"({"A":4,"a":5,"a2":3,"a10":2,"b":1})"_s);
}

TEST(ZqJSONSerializationTest, PrettyFormIndentsByTwoSpaces)
{
    const ZqJsonValue record(
        Object{{u"b"_s, Array{1, Object{{u"c"_s, u"x"_s}}}}, {u"a"_s, Object{}}, {u"e"_s, Array{}}});
    EXPECT_EQ(zqJSONText(record, ZqJsonFormat::pretty),
              u"{\n"
              u"  \"a\" : {},\n"
              u"  \"b\" : [\n"
              u"    1,\n"
              u"    {\n"
              u"      \"c\" : \"x\"\n"
              u"    }\n"
              u"  ],\n"
              u"  \"e\" : []\n"
              u"}"_s);
}

TEST(ZqJSONSerializationTest, TextOfValuesWithoutJsonFormIsNil)
{
    // A nil inside an array is written as null, but at the top level it has no text. One infinite
    // or binary element makes the whole text fail instead of being replaced.
    const ZqJsonValue values[] = {
        ZqJsonValue(),
        u"top-level text"_s,
        5,
        Array{ZqJsonValue::fromBinary("abc")},
        Object{{u"x"_s, std::numeric_limits<double>::infinity()}},
        Array{Array{std::numeric_limits<double>::quiet_NaN()}},
    };
    for (const ZqJsonValue &value : values) {
        SCOPED_TRACE(value.description().toStdString());
        EXPECT_FALSE(zqJSONText(value).has_value());
        EXPECT_FALSE(zqJSONText(value, ZqJsonFormat::pretty).has_value());
    }
}

TEST(ZqJSONSerializationTest, Utf8FormMatchesText)
{
    const ZqJsonValue record(Object{{u"\u20ac"_s, u"\U0001F600"_s}});
    EXPECT_EQ(zqJSONTextUtf8(record), zqJSONText(record)->toUtf8());
}

} // namespace
