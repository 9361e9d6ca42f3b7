// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncValueHelpers.h"

#include "foundation/ZqCalendar.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

namespace
{

// Pins down the small value rules that sync builds on: decoding and switching tag flags, equality
// of JSON values, differences between objects, and the forms of amounts and days. Most tests run
// tables of JSON text, and object() and diffText() turn text into values and differences back into
// text. An absent value is kept apart from null and from an empty object throughout, with a null
// pointer or "absent" standing for it in the tables.
std::optional<ZqJsonValue::Object> object(const char *text)
{
    if (!text)
        return std::nullopt;
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArray(text));
    EXPECT_TRUE(value && value->isObject()) << text;
    return value->object();
}

// The difference as compact sorted text, or "absent".
QString diffText(const std::optional<ZqJsonValue::Object> &diff)
{
    return diff ? zqJSONString(ZqJsonValue(*diff), false) : QStringLiteral("absent");
}

} // namespace

TEST(SyncValueHelpersTest, TagSetDecoding)
{
    struct Case {
        std::optional<QString> text;
        SyncTagSet expected;
    };

    // Only an object whose values are all flags gives a set; one bad value such as "yes" or 2
    // empties the whole result instead of being skipped. The numbers 1 and 0.0 pass as true and
    // false, and a key that is off stays in the decoded set.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("[\"a\"]"), {}},
        {QStringLiteral("{\"a\":true,\"b\":\"yes\"}"), {}},
        {QStringLiteral("{\"a\":true"), {}},
        {QStringLiteral("\"a\""), {}},
        {QStringLiteral("{\"a\":true,\"b\":true}"),
         {{QStringLiteral("a"), true}, {QStringLiteral("b"), true}}},
        {QStringLiteral("{a:true,}"), {{QStringLiteral("a"), true}}}, // JSON5
        {QStringLiteral("{\"a\":1,\"b\":0.0}"), {{QStringLiteral("a"), true}, {QStringLiteral("b"), false}}},
        {QStringLiteral("{\"a\":2}"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(decodeJSONObjectString(c.text), c.expected);
    }
}

TEST(SyncValueHelpersTest, SetFlagsSwitchesOnlyTheGivenKeys)
{
    SyncTagSet tags{{QStringLiteral("a"), true}};
    // Switching off a key that is not there changes nothing and does not add it as false.
    setFlags({QStringLiteral("x")}, false, tags);
    EXPECT_EQ(tags, (SyncTagSet{{QStringLiteral("a"), true}}));
    setFlags({QStringLiteral("a")}, true, tags);
    EXPECT_EQ(tags, (SyncTagSet{{QStringLiteral("a"), true}}));
    // From {a}, switching on b and c gives {a, b, c}; switching off a and c then removes both
    // keys, which leaves {b}.
    setFlags({QStringLiteral("b"), QStringLiteral("c")}, true, tags);
    setFlags({QStringLiteral("a"), QStringLiteral("c")}, false, tags);
    EXPECT_EQ(tags, (SyncTagSet{{QStringLiteral("b"), true}}));
    setFlags({}, false, tags);
    EXPECT_EQ(tags.size(), 1u);
}

TEST(SyncValueHelpersTest, ValuesEqualByValue)
{
    struct Case {
        ZqJsonValue a;
        ZqJsonValue b;
        bool equal;
    };

    // Numbers compare by value, whatever their spelling (12.34 and 12.340), and 1 and 0 equal true
    // and false. Text never equals a number, an absent value is not null, and arrays depend on
    // order. The same rules hold inside objects, where 1 equals 1.0.
    const std::vector<Case> cases = {
        {ZqJsonValue(), ZqJsonValue(), true},
        {ZqJsonValue(), ZqJsonValue::null(), false},
        {ZqJsonValue::null(), ZqJsonValue::null(), true},
        {ZqJsonValue(1), *ZqJsonValue::fromNumberText(u"1.0"), true},
        {ZqJsonValue(1), ZqJsonValue(true), true},
        {ZqJsonValue(0), ZqJsonValue(false), true},
        {*ZqJsonValue::fromNumberText(u"0.1"), ZqJsonValue(0.1), true},
        {*ZqJsonValue::fromNumberText(u"12.34"), *ZqJsonValue::fromNumberText(u"12.340"), true},
        {*ZqJsonValue::fromNumberText(u"12.34"), *ZqJsonValue::fromNumberText(u"12.35"), false},
        {ZqJsonValue("1"), ZqJsonValue(1), false},
        {ZqJsonValue("a"), ZqJsonValue("a"), true},
        {ZqJsonValue(ZqJsonValue::Array{1, 2}), ZqJsonValue(ZqJsonValue::Array{1, 2}), true},
        {ZqJsonValue(ZqJsonValue::Array{1, 2}), ZqJsonValue(ZqJsonValue::Array{2, 1}), false},
        {ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("a"), 1}}),
         ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("a"), 1.0}}),
         true},
        {ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("a"), 1}}),
         ZqJsonValue(ZqJsonValue::Object{}),
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jsonValuesEqual(cases[i].a, cases[i].b), cases[i].equal);
        // Equality must not depend on which side comes first.
        EXPECT_EQ(jsonValuesEqual(cases[i].b, cases[i].a), cases[i].equal);
    }
}

TEST(SyncValueHelpersTest, ObjectDifferences)
{
    struct Case {
        const char *name;
        const char *old;
        const char *updated;
        const char *expected;
    };

    // A difference holds only what has to change. A removed key is written as null, so removing a
    // null and adding one look the same. Objects are compared key by key: from x 1, y 2 to x 1, y
    // 3 only y remains. Arrays are replaced whole. An added empty object counts as no change, but
    // with no old side even {} gives an empty difference rather than an absent one.
    const std::vector<Case> cases = {
        {"KeyRemoved", R"({"a":1,"b":2})", R"({"a":1})", R"({"b":null})"},
        {"EqualNumbers", R"({"a":1})", R"({"a":1.0})", "absent"},
        {"NestedChange", R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1,"y":3}})", R"({"a":{"y":3}})"},
        {"EmptyNestedObject", "{}", R"({"a":{}})", "absent"},
        {"NoOld", nullptr, "{}", "{}"},
        {"NoNew", "{}", nullptr, "absent"},
        {"NullRemoved", R"({"a":null})", "{}", R"({"a":null})"},
        {"NullAdded", "{}", R"({"a":null})", R"({"a":null})"},
        {"NullKept", R"({"a":null})", R"({"a":null})", "absent"},
        {"ObjectReplacesNumber", R"({"a":1})", R"({"a":{"x":1}})", R"({"a":{"x":1}})"},
        {"NumberReplacesObject", R"({"a":{"x":1}})", R"({"a":1})", R"({"a":1})"},
        {"ArrayChanged", R"({"a":[1,2]})", R"({"a":[1,3]})", R"({"a":[1,3]})"},
        {"TextChanged", R"({"a":"x","b":"y"})", R"({"a":"x","b":"z"})", R"({"b":"z"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diffText(jsonObjectDiff(object(c.old), object(c.updated))), QString::fromUtf8(c.expected));
    }
}

TEST(SyncValueHelpersTest, TextAndDataDifferencesParseBothSides)
{
    // An old side that cannot be parsed counts as absent, so the complete new object is the
    // difference.
    EXPECT_EQ(diffText(jsonTextDiff(QStringLiteral("not json"), QStringLiteral(R"({"a":1,"b":{"c":2}})"))),
              QStringLiteral(R"({"a":1,"b":{"c":2}})"));
    // The new side must be an object; an array gives no difference at all.
    EXPECT_EQ(diffText(jsonTextDiff(std::nullopt, QStringLiteral("[1]"))), QStringLiteral("absent"));
    EXPECT_EQ(diffText(jsonTextDiff(QStringLiteral("{}"), std::nullopt)), QStringLiteral("absent"));
    EXPECT_EQ(diffText(jsonTextDiff(QStringLiteral(R"({"a":1})"), QStringLiteral("{a:2} // JSON5"))),
              QStringLiteral(R"({"a":2})"));
    // A lone surrogate has no UTF-8 form: that side counts as absent.
    EXPECT_EQ(diffText(jsonTextDiff(QString(QChar(0xD800)), QStringLiteral(R"({"a":1})"))),
              QStringLiteral(R"({"a":1})"));
    // The number keeps its written form, 12.50 and not 12.5, so amounts pass through without being
    // reformatted.
    EXPECT_EQ(diffText(jsonDataDiff(QByteArray(R"({"a":1})"), QByteArray(R"({"a":1,"t":12.50})"))),
              QStringLiteral(R"({"t":12.50})"));
    EXPECT_EQ(diffText(jsonDataDiff(std::nullopt, QByteArray("{\"a\":1}"))), QStringLiteral(R"({"a":1})"));
}

TEST(SyncValueHelpersTest, AmountsComeFromTheirText)
{
    EXPECT_EQ(syncDecimalValue(*ZqJsonValue::fromNumberText(u"12.34"))->toString(), QStringLiteral("12.34"));
    // As a double, 0.285 lies slightly below its written value and would round to 0.28; 0.29 shows
    // that the decimal is made from the text.
    EXPECT_EQ(syncDecimalValue(*ZqJsonValue::fromNumberText(u"0.285"))
                  ->rounded(2, Decimal::Rounding::plain)
                  .toString(),
              QStringLiteral("0.29"));
    // An amount must be a JSON number; text that looks like one is refused, and so is null.
    EXPECT_FALSE(syncDecimalValue(ZqJsonValue("12.34")));
    EXPECT_FALSE(syncDecimalValue(ZqJsonValue::null()));
    EXPECT_EQ(zqJSONString(syncDecimalJson(*Decimal::fromString(u"-1234.5")), false),
              QStringLiteral("-1234.5"));
}

TEST(SyncValueHelpersTest, DaysAreWholeDayNumbers)
{
    // One minute before midnight, to show that the time of day is dropped and not rounded up to
    // the next day.
    const QDateTime evening = zqCalendar().startOfDay(QDate(2024, 3, 5)).addSecs(23 * 3600 + 59 * 60);
    const ZqJsonValue day = syncDayNumberJson(evening);
    // Year, month and day as decimal digits: 2024 * 10000 + 3 * 100 + 5 = 20240305.
    EXPECT_EQ(zqJSONString(day, false), QStringLiteral("20240305"));
    EXPECT_EQ(syncDateFromDayNumber(day), zqCalendar().startOfDay(QDate(2024, 3, 5)));
    // 30 February has the right form but is no calendar day, so no date comes back. Text and
    // fractions are refused as well.
    EXPECT_FALSE(syncDateFromDayNumber(ZqJsonValue(20240230)));
    EXPECT_FALSE(syncDateFromDayNumber(ZqJsonValue("20240305")));
    EXPECT_FALSE(syncDateFromDayNumber(*ZqJsonValue::fromNumberText(u"20240305.5")));
}
