// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeEventRecords.h"

#include "foundation/ZqJsonParser.h"
#include "web/BridgError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the records that travel between the app and the page as JSON objects: which keys toJson
// writes, which input fromJson refuses, and that reading gives back what was written. Records are
// built by hand or by sampleEnv, written, changed in one place where a failure is wanted, and read
// again. Input that no record would write comes from JSON text through parsed, which dereferences
// the parser's result at once, so its text must be valid JSON. A refused object shows as a
// BridgError.
ZqJsonValue parsed(const char *json)
{
    return *ZqJsonParser::parse(QByteArray(json));
}

// Sets eleven fields and leaves appearanceIsLiquidGlass and systemColors at their defaults, so
// tests can see that defaults are written too.
BridgeEnvResponse sampleEnv()
{
    BridgeEnvResponse env;
    env.did = u"device"_s;
    env.cid = u"client"_s;
    env.currencyCode = u"EUR"_s;
    env.locale = u"de_DE"_s;
    env.language = u"de"_s;
    env.region = u"DE"_s;
    env.decimalSeparator = u","_s;
    env.groupingSeparator = u"."_s;
    env.firstDayOfWeek = 2;
    env.uses24HourClock = true;
    env.appearanceMode = u"light"_s;
    return env;
}

// Takes the amount as text because a literal such as 0.1 has no exact double; the digits compared
// are the digits written.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

} // namespace

TEST(BridgeEventRecordsTest, DashboardTitleIsWrittenOnlyWhenPresentAndEmptyArraysStay)
{
    const ZqJsonValue::Object without = BridgeEmitDashboardSelectionChangedInfo{}.toJson();
    // The whole object is compared, so an absent title or absent totals must leave no key behind,
    // not even one with null. The two arrays are written although they are empty.
    EXPECT_EQ(without,
              (ZqJsonValue::Object{{u"items"_s, ZqJsonValue::Array{}},
                                   {u"itemsPrevious"_s, ZqJsonValue::Array{}}}));
    const ZqJsonValue::Object with =
        BridgeEmitDashboardSelectionChangedInfo{{u"a"_s}, {}, u"Receipts"_s}.toJson();
    EXPECT_EQ(with.size(), 3U);
    EXPECT_EQ(with.at(u"title"_s), ZqJsonValue(u"Receipts"_s));
}

TEST(BridgeEventRecordsTest, EnvironmentWritesNumbersBooleansAndAnEmptyColorObject)
{
    const ZqJsonValue::Object json = sampleEnv().toJson();
    // The eleven fields sampleEnv sets and the two it leaves alone make 13 keys. The checks below
    // look at JSON types, so a number or boolean written as text would fail.
    EXPECT_EQ(json.size(), 13U);
    EXPECT_TRUE(json.at(u"firstDayOfWeek"_s).isNumber());
    EXPECT_TRUE(json.at(u"uses24HourClock"_s).isBool());
    EXPECT_TRUE(json.at(u"appearanceIsLiquidGlass"_s).isBool());
    EXPECT_TRUE(json.at(u"systemColors"_s).isObject());
    EXPECT_TRUE(json.at(u"systemColors"_s).object().empty());
}

TEST(BridgeEventRecordsTest, RecordsReadBackWhatTheyWrite)
{
    BridgeEnvResponse env = sampleEnv();
    // Filled here because sampleEnv leaves it empty, and an empty object would not show that its
    // entries survive.
    env.systemColors = {{u"accent"_s, u"#0a84ff"_s}};
    EXPECT_EQ(BridgeEnvResponse::fromJson(env.toJson()), env);
    const NativeInfo native{u"1"_s, u"1"_s, u"device"_s};
    EXPECT_EQ(NativeInfo::fromJson(native.toJson()), native);
    const BridgeEmitDashboardSelectionChangedInfo selection{{u"a"_s, u"b"_s}, {u"c"_s}, std::nullopt};
    EXPECT_EQ(BridgeEmitDashboardSelectionChangedInfo::fromJson(selection.toJson()), selection);
    BridgeDashboardTotals totals{3, 1, dec("0.1"), dec("-12.07"), dec("-11.97"), dec("0.51"), {}, {}};
    totals.categories = {{u"c1"_s, dec("12.07")}};
    // The last member is a totals record with default values. It must come back as present, unlike
    // in the selection above, which has no totals at all.
    const BridgeEmitDashboardSelectionChangedInfo summed{{u"a"_s},
                                                         {},
                                                         u"March"_s,
                                                         totals,
                                                         BridgeDashboardTotals{}};
    EXPECT_EQ(BridgeEmitDashboardSelectionChangedInfo::fromJson(summed.toJson()), summed);
}

// Amounts are plain decimal texts, so the page never holds them as doubles; a number or a text that is no
// decimal does not read back.
TEST(BridgeEventRecordsTest, DashboardAmountsTravelAsDecimalTexts)
{
    // The members are set by position, so a field added or moved in the record shifts these
    // values. The first two amounts are income and expenses, and the one list entry is a category.
    const BridgeDashboardTotals
        totals{1, 0, dec("0.3"), dec("1234567890123.45"), {}, {}, {{u"c"_s, dec("0.3")}}, {}};
    const ZqJsonValue::Object json = totals.toJson();
    EXPECT_EQ(json.at(u"income"_s), ZqJsonValue(u"0.3"_s));
    EXPECT_EQ(json.at(u"expenses"_s), ZqJsonValue(u"1234567890123.45"_s));
    EXPECT_EQ(json.at(u"categories"_s).array().at(0).value(u"amount"_s), ZqJsonValue(u"0.3"_s));
    // Each refused object is a copy of the valid one with only "tax" changed. The decimal comma in
    // "0,3" is refused whatever the locale of the machine.
    ZqJsonValue::Object asNumber = json;
    asNumber[u"tax"_s] = ZqJsonValue(0.3);
    EXPECT_THROW(BridgeDashboardTotals::fromJson(asNumber), BridgError);
    ZqJsonValue::Object notDecimal = json;
    notDecimal[u"tax"_s] = ZqJsonValue(u"0,3"_s);
    EXPECT_THROW(BridgeDashboardTotals::fromJson(notDecimal), BridgError);
}

TEST(BridgeEventRecordsTest, MissingRequiredKeysFailToRead)
{
    ZqJsonValue::Object env = sampleEnv().toJson();
    // The colours are required even when there are none: an empty object reads, a missing key does
    // not.
    env.erase(u"systemColors"_s);
    EXPECT_THROW(BridgeEnvResponse::fromJson(env), BridgError);
    EXPECT_THROW(NativeInfo::fromJson(parsed(R"({"osVersion":"1","clientId":"1"})")), BridgError);
    // Here the key is present but holds a number where a text is expected; that fails with the
    // same exception as a missing key.
    EXPECT_THROW(BridgeEmitUpdateHistoryInfo::fromJson(parsed(R"({"id":7})")), BridgError);
}

TEST(BridgeEventRecordsTest, NullTitleAndExtraMembersReadAsAbsent)
{
    // A null title reads as no title, and the unknown "extra" is skipped even though it holds an
    // object.
    EXPECT_EQ(BridgeEmitDashboardSelectionChangedInfo::fromJson(
                  parsed(R"({"items":["a"],"itemsPrevious":[],"title":null,"extra":{"x":1}})")),
              (BridgeEmitDashboardSelectionChangedInfo{{u"a"_s}, {}, std::nullopt}));
}
