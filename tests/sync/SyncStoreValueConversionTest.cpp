// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStoreValueConversion.h"

#include "foundation/ZqJsonParser.h"
#include "sync/SyncValueHelpers.h"

#include <gtest/gtest.h>

namespace
{

// The parse result is dereferenced unchecked, so each text in the table must be valid under the
// strict syntax. Single values such as 5 or null are enough; no enclosing object is needed.
ZqJsonValue json(const char *text)
{
    return *ZqJsonParser::parse(QByteArray(text), ZqJsonParser::Syntax::strict);
}

struct ConversionCase {
    const char *name;
    AttributeType type;
    const char *valueJson;
    // The value the attribute holds before the conversion. It matters where the new value is
    // merged into the old one.
    StoreValue current;
    std::optional<StoreValue> expected; // nullopt: the type cannot hold the value
};

} // namespace

TEST(SyncStoreValueConversionTest, ValuesAreConvertedByTheDeclaredType)
{
    // An empty StoreValue is a successful conversion to null, whereas nullopt refuses the value.
    // So the text "x" clears a decimal, but an array is refused. In the merge, {"b":2,"a":null}
    // over {"a":1,"c":3} adds b, removes a because of its null, and keeps c. 70000 is beyond the
    // 16-bit maximum of 32767, and 20240231 is refused because February has no 31st day.
    const std::vector<ConversionCase> cases = {
        {"Text", AttributeType::text, "\"a\"", {}, StoreValue(QStringLiteral("a"))},
        {"NumberIntoText", AttributeType::text, "5", {}, std::nullopt},
        {"NullClearsText", AttributeType::text, "null", QStringLiteral("a"), StoreValue()},
        {"ObjectMergesIntoText",
         AttributeType::text,
         R"({"b":2,"a":null})",
         QStringLiteral(R"({"a":1,"c":3})"),
         StoreValue(QStringLiteral(R"({"b":2,"c":3})"))},
        {"BooleanFromOne", AttributeType::boolean, "1", {}, StoreValue(true)},
        {"BooleanFromTwo", AttributeType::boolean, "2", {}, std::nullopt},
        {"NullIntoScalarIsDefault", AttributeType::boolean, "null", true, StoreValue(false)},
        {"TextIntoNumber", AttributeType::number, "\"5\"", {}, std::nullopt},
        {"Integer16", AttributeType::integer16, "300", {}, StoreValue(qint64(300))},
        {"Integer16TooLarge", AttributeType::integer16, "70000", {}, std::nullopt},
        {"DecimalKeepsDigits",
         AttributeType::decimal,
         "12.3400000000000000001",
         {},
         StoreValue(*Decimal::fromString(u"12.3400000000000000001"))},
        {"DecimalFromNoNumberText", AttributeType::decimal, "\"x\"", {}, StoreValue()},
        {"DecimalFromArray", AttributeType::decimal, "[1]", {}, std::nullopt},
        {"DataFromBase64", AttributeType::data, "\"YWI\"", {}, StoreValue(QByteArray("ab"))},
        {"DataFromNoBase64", AttributeType::data, "\"*\"", {}, std::nullopt},
        {"DateFromDayNumber",
         AttributeType::date,
         "20240229",
         {},
         StoreValue(*syncDateFromDayNumber(ZqJsonValue(20240229)))},
        {"DateFromNoDay", AttributeType::date, "20240231", {}, std::nullopt},
        {"ArrayIntoText", AttributeType::text, "[\"a\"]", {}, std::nullopt},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        AttributeDescription attribute;
        attribute.name = QStringLiteral("key");
        attribute.type = c.type;
        // A null for a boolean yields this default, not the current value: the case starts at true
        // and expects false.
        if (c.type == AttributeType::boolean)
            attribute.defaultValue = false;
        const std::optional<StoreValue> result = syncStoreValue(attribute, json(c.valueJson), c.current);
        // Whether there is a value is compared first and stops the test on a mismatch, since the
        // comparison below dereferences both optionals.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result) {
            EXPECT_EQ(*result, *c.expected) << result->description().toStdString();
        }
    }
}
