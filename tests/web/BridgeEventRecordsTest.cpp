// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeEventRecords.h"

#include "foundation/ZqJsonParser.h"
#include "web/BridgError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

ZqJsonValue parsed(const char *json)
{
    return *ZqJsonParser::parse(QByteArray(json));
}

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

} // namespace

TEST(BridgeEventRecordsTest, DashboardTitleIsWrittenOnlyWhenPresentAndEmptyArraysStay)
{
    const ZqJsonValue::Object without = BridgeEmitDashboardSelectionChangedInfo{}.toJson();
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
    env.systemColors = {{u"accent"_s, u"#0a84ff"_s}};
    EXPECT_EQ(BridgeEnvResponse::fromJson(env.toJson()), env);
    const NativeInfo native{u"1"_s, u"1"_s, u"device"_s};
    EXPECT_EQ(NativeInfo::fromJson(native.toJson()), native);
    const BridgeEmitDashboardSelectionChangedInfo selection{{u"a"_s, u"b"_s}, {u"c"_s}, std::nullopt};
    EXPECT_EQ(BridgeEmitDashboardSelectionChangedInfo::fromJson(selection.toJson()), selection);
}

TEST(BridgeEventRecordsTest, MissingRequiredKeysFailToRead)
{
    ZqJsonValue::Object env = sampleEnv().toJson();
    env.erase(u"systemColors"_s);
    EXPECT_THROW(BridgeEnvResponse::fromJson(env), BridgError);
    EXPECT_THROW(NativeInfo::fromJson(parsed(R"({"osVersion":"1","clientId":"1"})")), BridgError);
    EXPECT_THROW(BridgeEmitUpdateHistoryInfo::fromJson(parsed(R"({"id":7})")), BridgError);
}

TEST(BridgeEventRecordsTest, NullTitleAndExtraMembersReadAsAbsent)
{
    EXPECT_EQ(BridgeEmitDashboardSelectionChangedInfo::fromJson(
                  parsed(R"({"items":["a"],"itemsPrevious":[],"title":null,"extra":{"x":1}})")),
              (BridgeEmitDashboardSelectionChangedInfo{{u"a"_s}, {}, std::nullopt}));
}
