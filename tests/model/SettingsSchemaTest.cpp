// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SettingsSchema.h"

#include "ModelTestSupport.h"
#include "support/ZqLogRecorder.h"

namespace
{

using SettingsSchemaTest = ModelFixture;

// Keys that settings add to the common ones. The record has 52 keys and 41 are listed here, so the
// other 11 must come from commonRecordKeys(). A key added to the record needs an entry here and a
// higher count in the test below.
const char *const settingsKeys[] = {"sCountry",
                                    "sCurrency",
                                    "sDefaultDoctype",
                                    "sDidMigrateFromPlist",
                                    "sDuplicateDetection",
                                    "sExchangeRate",
                                    "sFeatureClassification",
                                    "sFeatureCurrency",
                                    "sFeatureDateFormatMDY",
                                    "sFeatureIdentifier",
                                    "sFeaturePages",
                                    "sFeaturePlainNumbers",
                                    "sFinancialYearDay",
                                    "sFinancialYearMonth",
                                    "sImportDateRecent",
                                    "sJournalViewPerYear",
                                    "sPaymentDateSignificant",
                                    "sReferenceCounter",
                                    "sReverseCharge",
                                    "sRevisionSafetyMode",
                                    "sSepaDebitorBIC",
                                    "sSepaDebitorIBAN",
                                    "sSepaDebitorName",
                                    "sShowBank",
                                    "sShowCategory",
                                    "sShowContact",
                                    "sShowID",
                                    "sShowNotes",
                                    "sShowPayment",
                                    "sShowReference",
                                    "sShowTag",
                                    "sShowTax",
                                    "sShowTitle",
                                    "sTaxRates",
                                    "sTemplateBankReason",
                                    "sTemplateExport",
                                    "sTemplatePDFBottomLeft",
                                    "sTemplatePDFBottomRight",
                                    "sTemplatePDFTopLeft",
                                    "sTemplatePDFTopRight",
                                    "sTemplateReference"};

// The key sets are compared whole, so a key that is missing and a key that is new both fail. The
// remaining checks look at what a record shows for settings nobody has set.
TEST_F(SettingsSchemaTest, RecordHasExactlyTheSettingsKeys)
{
    SettingsSchema settings = insert<SettingsSchema>();
    settings.setUid(QStringLiteral("00000000000000000000000001"));
    const ZqJsonValue record = *settings.toJsonRecord();
    std::set<QString> expected = commonRecordKeys();
    for (const char *key : settingsKeys)
        expected.insert(QString::fromLatin1(key));
    EXPECT_EQ(keysOf(record), expected);
    // Taken from the object itself, because the set built above would fold a repeated key into
    // one.
    EXPECT_EQ(record.object().size(), 52U);
    EXPECT_EQ(record.value(QStringLiteral("_type")).toString(), QStringLiteral("settings"));
    EXPECT_EQ(record.value(QStringLiteral("_id")).toString(), QStringLiteral("00000000000000000000000001"));
    // Unset values of this group are written as null. The key comparison above has already shown
    // that the keys themselves are present, so null here does not stand for a key left out.
    for (const char *key : {"sReverseCharge", "sCountry", "sTemplateExport", "sTemplateReference"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).isNull());
    }
    // These switches start as false, not null. The comparison is with an optional holding false,
    // so an answer without a boolean would fail as well.
    for (const char *key : {"sShowBank", "sShowTitle", "sFeatureDateFormatMDY", "sFeaturePlainNumbers"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(record.value(QString::fromLatin1(key)).toBool(), std::optional<bool>(false));
    }
    // Unlike the switches above, this one starts switched on.
    EXPECT_EQ(record.value(QStringLiteral("sFeatureClassification")).toBool(), std::optional<bool>(true));
    EXPECT_TRUE(record.value(QStringLiteral("sImportDateRecent")).isNumber());
    // Without rate data the record carries an object with no members, so a reader can walk the
    // rates without a special case.
    EXPECT_TRUE(record.value(QStringLiteral("sTaxRates")).object().empty());
}

TEST_F(SettingsSchemaTest, WideCounterAndTaxRates)
{
    SettingsSchema settings = insert<SettingsSchema>();
    // This is 2 to the power of 32, one more than 32 unsigned bits can hold; a counter narrowed to
    // 32 bits on its way into the record would come out as 0.
    settings.setSReferenceCounter(4294967296LL);
    // 1.5 has an exact binary form, so widening the float to a double changes nothing and the
    // exact comparison below holds. A value such as 1.1F would not equal 1.1.
    settings.setSImportDateRecent(1.5F);
    settings.setSTaxRatesJson(QByteArray(R"({"standard":{"rate":19},"reduced":{"rate":7.5}})"));
    ZqJsonValue record = *settings.toJsonRecord();
    EXPECT_EQ(record.value(QStringLiteral("sReferenceCounter")).toInt64(),
              std::optional<qint64>(4294967296LL));
    EXPECT_EQ(record.value(QStringLiteral("sImportDateRecent")).toDouble(), std::optional<double>(1.5));
    const ZqJsonValue rates = record.value(QStringLiteral("sTaxRates"));
    ASSERT_EQ(rates.object().size(), 2U);
    // Compared as text to pin the written form of the number as well as its value.
    EXPECT_EQ(rates.value(QStringLiteral("reduced")).value(QStringLiteral("rate")).numberText(),
              QStringLiteral("7.5"));

    // An array, text that is no JSON, and an object whose member is a bare number instead of a
    // rate object.
    for (const QByteArray &bad : {QByteArray("[19, 7]"), QByteArray("nonsense"), QByteArray(R"({"a":1})")}) {
        SCOPED_TRACE(bad.toStdString());
        // Replaces the two good rates set above, so the empty object expected below also shows
        // that no earlier rates are carried over.
        settings.setSTaxRatesJson(bad);
        // Created after the setter and once per case, so the single message counted comes from
        // building the record.
        const ZqLogRecorder log;
        record = *settings.toJsonRecord();
        EXPECT_EQ(log.matching(QStringLiteral("Error decoding tax rates: ")).size(), 1U);
        EXPECT_TRUE(record.value(QStringLiteral("sTaxRates")).isObject());
        EXPECT_TRUE(record.value(QStringLiteral("sTaxRates")).object().empty());
    }
}

} // namespace
