#include "platform/store/StoreRecord.h"

#include "StoreTestModel.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

TEST(StoreRecordTest, NewRecordHasTheModelDefaults)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    const StoreRecord settings(model, model->requireEntity(u"SettingsSchema"_s));
    EXPECT_EQ(settings.primaryKey(), 0);
    EXPECT_EQ(settings.value(u"title"_s), StoreValue(QString()));
    EXPECT_EQ(settings.value(u"deleted_"_s), StoreValue(false));
    EXPECT_EQ(settings.value(u"sExchangeRate"_s), StoreValue(true));
    EXPECT_EQ(settings.value(u"sShowTitle"_s), StoreValue(false));
    EXPECT_TRUE(settings.value(u"uid"_s).isNull());
}

TEST(StoreRecordTest, UnknownKeyIsReportedWithEntityAndKey)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord tag(model, model->requireEntity(u"TagSchema"_s));
    EXPECT_FALSE(tag.hasKey(u"gross"_s));
    for (const bool write : {false, true}) {
        try {
            if (write)
                tag.setValue(u"gross"_s, dec("1"));
            else
                tag.value(u"gross"_s);
            ADD_FAILURE() << "unknown key accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::unknownKey);
            EXPECT_EQ(error.detail(), u"Key 'gross' is not supported by entity 'TagSchema'"_s);
        }
    }
}

struct SetCase {
    const char *name;
    const char *key;
    StoreValue value;
    StoreValue stored; // nil with `accepted` false: refused
    bool accepted;
};

void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoreRecordSetTest : public testing::TestWithParam<SetCase>
{
};

TEST_P(StoreRecordSetTest, ConvertsOrRefusesTheValue)
{
    const SetCase &c = GetParam();
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord record(model, model->requireEntity(u"DocumentSchema"_s));
    const QString key = QString::fromLatin1(c.key);
    const StoreValue before = record.value(key);
    if (c.accepted) {
        record.setValue(key, c.value);
        EXPECT_EQ(record.value(key), c.stored);
    } else {
        try {
            record.setValue(key, c.value);
            FAIL() << "value accepted";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.errorCase(), StoreError::Case::badValue);
            EXPECT_FALSE(error.detail().contains(u"secret"_s)); // texts never reach the message
        }
        EXPECT_EQ(record.value(key), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    StoreRecordSetTest,
    testing::Values(SetCase{"TextTakesText", "title", u"x"_s, u"x"_s, true},
                    SetCase{"TextTakesNil", "title", StoreValue(), StoreValue(), true},
                    SetCase{"TextRefusesNumber", "title", 12, {}, false},
                    SetCase{"DecimalTakesInteger", "gross", 12, dec("12"), true},
                    SetCase{"DecimalTakesDoubleByShortestText", "gross", 0.1, dec("0.1"), true},
                    SetCase{"DecimalRefusesText", "gross", u"secret 12"_s, {}, false},
                    SetCase{"BooleanTakesOne", "credit", 1, true, true},
                    SetCase{"BooleanRefusesTwo", "credit", 2, {}, false},
                    SetCase{"ScalarRefusesNil", "credit", StoreValue(), {}, false},
                    SetCase{"OptionalBooleanTakesNil", "deleted_", StoreValue(), StoreValue(), true},
                    SetCase{"DateRefusesText", "date", u"2024-01-01"_s, {}, false},
                    SetCase{"NumberKeepsInteger", "statusCode", 333, 333, true},
                    SetCase{"NumberTakesWholeDecimalAsInteger", "statusCode", dec("333"), 333, true},
                    SetCase{"DataTakesBytes", "linksJson", QByteArray("[]"), QByteArray("[]"), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StoreRecordTest, IntegersOfEveryWidthAreOneKind)
{
    const qint64 qt = 5;
    const std::int64_t standard = 5;
    const short small = 5;
    EXPECT_EQ(StoreValue(qt), StoreValue(standard));
    EXPECT_EQ(StoreValue(small), StoreValue(5));
    EXPECT_EQ(StoreValue(qt).kind(), StoreValue::Kind::integer);
    EXPECT_EQ(StoreValue(true).kind(), StoreValue::Kind::boolean);
}

TEST(StoreRecordTest, SixteenBitIntegerRefusesWhatDoesNotFit)
{
    const std::shared_ptr<const ModelDescription> model = loadShippedModel();
    StoreRecord contact(model, model->requireEntity(u"ContactSchema"_s));
    contact.setValue(u"dueDays"_s, 32767);
    EXPECT_EQ(contact.value(u"dueDays"_s), StoreValue(32767));
    EXPECT_THROW(contact.setValue(u"dueDays"_s, 32768), StoreError);
    EXPECT_THROW(contact.setValue(u"dueDays"_s, 1.5), StoreError);
}

} // namespace
