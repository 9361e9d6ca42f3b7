// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ModelTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "support/ZqLogRecorder.h"

#include <limits>

namespace
{

using SettingsSchemaAccessTest = ModelFixture;

// Member pointers let one test body cover all four settings: store is the plain setter of the
// 16-bit attribute, read the computed getter that corrects it.
struct IntegerCase {
    const char *name;
    void (SettingsSchema::*store)(qint16);
    int (SettingsSchema::*read)() const;
    qint16 stored;
    int expected;
};

class SettingsSchemaIntegerTest : public ModelFixture, public testing::WithParamInterface<IntegerCase>
{
};

TEST_P(SettingsSchemaIntegerTest, ReadsWithItsFloor)
{
    const IntegerCase &c = GetParam();
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    (settings.*c.store)(c.stored);
    // The parentheses are needed because a call binds tighter than the member pointer operator. In
    // JournalZero, 0 goes in through the plain setter and 1 comes out.
    EXPECT_EQ((settings.*c.read)(), c.expected);
}

// The 3 for pages is a fallback and not a minimum: 0 and -4 read as 3, yet 1 stays 1. For month,
// day and journal a stored 0 reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Values,
    SettingsSchemaIntegerTest,
    testing::Values(
        IntegerCase{"PagesZeroReadsThree",
                    &SettingsSchema::setSFeaturePages,
                    &SettingsSchema::zqFeaturePages,
                    0,
                    3},
        IntegerCase{"PagesFive", &SettingsSchema::setSFeaturePages, &SettingsSchema::zqFeaturePages, 5, 5},
        IntegerCase{"PagesOne", &SettingsSchema::setSFeaturePages, &SettingsSchema::zqFeaturePages, 1, 1},
        IntegerCase{"PagesNegative",
                    &SettingsSchema::setSFeaturePages,
                    &SettingsSchema::zqFeaturePages,
                    -4,
                    3},
        IntegerCase{"MonthZeroIsJanuary",
                    &SettingsSchema::setSFinancialYearMonth,
                    &SettingsSchema::zqFinancialYearMonth,
                    0,
                    1},
        IntegerCase{"MonthApril",
                    &SettingsSchema::setSFinancialYearMonth,
                    &SettingsSchema::zqFinancialYearMonth,
                    4,
                    4},
        IntegerCase{"DayZero",
                    &SettingsSchema::setSFinancialYearDay,
                    &SettingsSchema::zqFinancialYearDay,
                    0,
                    1},
        IntegerCase{"DayFifteen",
                    &SettingsSchema::setSFinancialYearDay,
                    &SettingsSchema::zqFinancialYearDay,
                    15,
                    15},
        IntegerCase{"JournalZero", &SettingsSchema::setSJournalViewPerYear, &SettingsSchema::zqJournal, 0, 1},
        IntegerCase{"JournalTwo", &SettingsSchema::setSJournalViewPerYear, &SettingsSchema::zqJournal, 2, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsSchemaAccessTest, IntegerSettersStoreAndSave)
{
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    settings.setZqFinancialYearMonth(4);
    settings.setZqFinancialYearDay(6);
    settings.setZqFeaturePages(7);
    settings.setZqJournal(2);
    // No save is called in this test; these setters save by themselves.
    EXPECT_FALSE(main->hasChanges());

    std::unique_ptr<ManagedObjectContext> other = ManagedObjectContext::makeMainContext(store);
    const SettingsSchema saved = SettingsSchema::zqSingleton(*other);
    // Read through the plain getters, so a fallback of the computed ones cannot hide a value that
    // was not stored.
    EXPECT_EQ(saved.sFinancialYearMonth(), 4);
    EXPECT_EQ(saved.sFinancialYearDay(), 6);
    EXPECT_EQ(saved.sFeaturePages(), 7);
    EXPECT_EQ(saved.sJournalViewPerYear(), 2);
}

TEST_F(SettingsSchemaAccessTest, IntegerSetterWorksFromAChildContext)
{
    // Both records exist before the child does, so the test is about the setter and not about
    // making the record.
    zqEnsureSettingsRecords(*main);
    std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*main);
    SettingsSchema settings = SettingsSchema::zqSingleton(*child);
    settings.setZqFeaturePages(9); // saved into the main context
    EXPECT_EQ(SettingsSchema::zqSingleton(*main).sFeaturePages(), 9);
}

TEST_F(SettingsSchemaAccessTest, IntegerOutside16BitsIsRefused)
{
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    // A valid value goes in first, and 5 differs from the fallback 3, so a refused write shows as
    // an unchanged 5.
    settings.setZqFeaturePages(5);
    // Created after the valid write, so it hears just the refusals, one warning for each of the
    // four values.
    const ZqLogRecorder recorder;
    // Plain narrowing would wrap these: 40000 becomes -25536, which reads as 3, and -40000 becomes
    // 25536, which would pass as a real page count. 32768 is the first value above the range.
    for (int value : {40000, -40000, std::numeric_limits<int>::max(), 32768}) {
        SCOPED_TRACE(value);
        settings.setZqFeaturePages(value);
        EXPECT_EQ(settings.zqFeaturePages(), 5);
    }
    EXPECT_EQ(
        recorder.messages(ZqLogLevel_warning, QStringLiteral("#settings sFeaturePages cannot hold")).size(),
        4);
    // The largest 16-bit value is still accepted, which pins the limit between 32767 and 32768.
    settings.setZqFeaturePages(32767);
    EXPECT_EQ(settings.zqFeaturePages(), 32767);
}

TEST_F(SettingsSchemaAccessTest, TaxRatesListIsAscendingDecimals)
{
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    // Sorted as text, the keys would run 19, 7, 7.7. The list must order them as numbers: 7, 7.7,
    // 19.
    settings.setSTaxRatesJson(QByteArrayLiteral(R"({"19":{"rate":19},"7":{"rate":7},"7.7":{"rate":7.7}})"));
    const QList<Decimal> rates = settings.zqTaxRatesList();
    ASSERT_EQ(rates.size(), 3);
    EXPECT_EQ(rates[0].toString(), QStringLiteral("7"));
    // Compared as text to show that the decimal is exactly 7.7, without the digits a binary
    // fraction would bring in.
    EXPECT_EQ(rates[1].toString(), QStringLiteral("7.7"));
    EXPECT_EQ(rates[2].toString(), QStringLiteral("19"));
    const TaxRates map = settings.zqTaxRates();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(QStringLiteral("7.7")).rate(), 7.7);
}

TEST_F(SettingsSchemaAccessTest, TaxRatesRoundTripWithTheirKeys)
{
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    // The key "reduced" is no number, so the round trip holds only if keys are stored as given and
    // not rebuilt from the rate.
    const TaxRates rates = {{QStringLiteral("19"), TaxRate(19)}, {QStringLiteral("reduced"), TaxRate(7)}};
    settings.setZqTaxRates(rates);
    EXPECT_EQ(settings.zqTaxRates(), rates);
    // Unlike the integer setters, this one leaves its change pending in the context, so saving is
    // up to the caller.
    EXPECT_TRUE(settings.object()->changedKeys().contains(QStringLiteral("sTaxRatesJson")));
    settings.setZqTaxRates({});
    EXPECT_TRUE(settings.zqTaxRates().empty());
    EXPECT_TRUE(settings.zqTaxRatesList().isEmpty());
}

// What the attribute holds, and whether reading it should log a warning; the result is empty in
// either case.
struct UnreadableCase {
    const char *name;
    QByteArray stored;
    bool warns;
};

class SettingsSchemaTaxRatesReadTest : public ModelFixture, public testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(SettingsSchemaTaxRatesReadTest, UnreadableRatesAreEmptyWithAWarning)
{
    const UnreadableCase &c = GetParam();
    SettingsSchema settings = SettingsSchema::zqSingleton(*main);
    settings.setSTaxRatesJson(c.stored);
    const ZqLogRecorder recorder;
    EXPECT_TRUE(settings.zqTaxRates().empty());
    EXPECT_TRUE(settings.zqTaxRatesList().isEmpty());
    const QStringList warnings =
        recorder.messages(ZqLogLevel_warning, QStringLiteral("#settings Error decoding tax rates: "));
    // Two warnings, because each of the two reads above decodes the stored bytes anew and reports
    // its own failure. When the count is wrong, the recorded messages are printed.
    EXPECT_EQ(warnings.size(), c.warns ? 2 : 0) << recorder.messages().join(u'\n').toStdString();
}

// A null value and an empty object simply mean that there are no rates, so they stay quiet. The
// others fail at different depths: not JSON at all, an array instead of an object, and a rate
// given as a string.
INSTANTIATE_TEST_SUITE_P(
    Stored,
    SettingsSchemaTaxRatesReadTest,
    testing::Values(UnreadableCase{"Nil", QByteArray(), false},
                    UnreadableCase{"EmptyObject", QByteArrayLiteral("{}"), false},
                    UnreadableCase{"Array", QByteArrayLiteral("[19, 7]"), true},
                    UnreadableCase{"NotJson", QByteArrayLiteral("nineteen"), true},
                    UnreadableCase{"RateNotANumber", QByteArrayLiteral(R"({"19":{"rate":"19"}})"), true}),
    [](const auto &info) { return std::string(info.param.name); });

// The mapping is static, so no fixture, context or store is needed. Whoever watches a computed
// setting learns here which stored key changes it, so a renamed attribute has to be renamed in
// this mapping too.
TEST(SettingsSchemaKeyPathsTest, ComputedSettingsNameTheirStoredKeys)
{
    EXPECT_EQ(SettingsSchema::keyPathsForValuesAffecting(QStringLiteral("zqTaxRatesList")),
              QStringList{QStringLiteral("sTaxRatesJson")});
    EXPECT_EQ(SettingsSchema::keyPathsForValuesAffecting(QStringLiteral("zqFeaturePages")),
              QStringList{QStringLiteral("sFeaturePages")});
    EXPECT_EQ(SettingsSchema::keyPathsForValuesAffecting(QStringLiteral("zqFinancialYearMonth")),
              QStringList{QStringLiteral("sFinancialYearMonth")});
    // A stored attribute depends on no other key, so its list is empty.
    EXPECT_TRUE(SettingsSchema::keyPathsForValuesAffecting(QStringLiteral("sCurrency")).isEmpty());
}

} // namespace
