// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ModelTestSupport.h"
#include "foundation/ZqJSONString.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Gives each test a fresh settings record from the fixture, with nothing set on it.
struct SettingsSchemaTaxTest : ModelFixture {
    SettingsSchema settings = insert<SettingsSchema>();
};

} // namespace

TEST_F(SettingsSchemaTaxTest, RatesAreWrittenBackAsTheirRateObjects)
{
    // The "label" member is no part of a rate, so it is missing from the object written back.
    settings.setSTaxRatesJson(R"({"19":{"rate":19},"7.7":{"rate":7.7,"label":"reduced"}})");
    ZqLogRecorder log;
    EXPECT_EQ(zqJSONString(settings.zqTaxRatesTypescript(), false),
              u"{\"19\":{\"rate\":19},\"7.7\":{\"rate\":7.7}}"_s);
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(SettingsSchemaTaxTest, NoDataAndAnEmptyObjectGiveNoRatesWithoutAWarning)
{
    ZqLogRecorder log;
    // Nothing has been set yet, so this covers a record without any rate data.
    EXPECT_EQ(settings.zqTaxRatesTypescript(), ZqJsonValue(ZqJsonValue::Object{}));
    settings.setSTaxRatesJson("{}");
    EXPECT_EQ(settings.zqTaxRatesTypescript(), ZqJsonValue(ZqJsonValue::Object{}));
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(SettingsSchemaTaxTest, UnreadableRatesWarnOnceAndGiveNoRates)
{
    // An array, a text rate beside a good one, and cut-off text. The good "19" of the second case
    // is lost too: one bad member empties the whole list.
    const char *cases[] = {"[19, 7]", R"({"19":{"rate":19},"7":{"rate":"7"}})", "{"};
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        settings.setSTaxRatesJson(QByteArray(json));
        // Made anew for each case and after the setter, so the count of one belongs to the read
        // below.
        ZqLogRecorder log;
        EXPECT_EQ(settings.zqTaxRatesTypescript(), ZqJsonValue(ZqJsonValue::Object{}));
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#settings Error decoding tax rates: "_s).size(), 1);
        // Reading does not overwrite text it could not decode.
        EXPECT_EQ(settings.sTaxRatesJson(), QByteArray(json));
    }
}

TEST_F(SettingsSchemaTaxTest, RecordCarriesTheRatesAsObjects)
{
    settings.setSTaxRatesJson(R"({"19":{"rate":19}})");
    const std::optional<ZqJsonValue> record = settings.toJsonRecord();
    ASSERT_TRUE(record);
    const ZqJsonValue *rates = record->find(u"sTaxRates"_s);
    // The pointer is dereferenced next, so a missing key has to end the test here.
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->value(u"19"_s).value(u"rate"_s).toDouble(), 19.0);
}
