// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRContentTextFinders.h"

#include "foundation/Decimal.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRIBANTransformer.h"

#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Installs the real finders and a library currency for one test, and removes both afterwards.
class ZRContentTextFindersTest : public testing::Test
{
protected:
    // The transformers take no finder or currency as an argument; they use what is installed here,
    // so this must happen before a test body runs.
    void SetUp() override
    {
        ZRContentTextFinders::install();
        // The lambda reads m_currency at each call, so a test can change the currency after SetUp
        // and still have it take effect.
        ZRTransformerLibraryValues::install({[this] { return m_currency; }, [] { return false; }});
    }

    // The installed lambda points to this fixture, which gtest destroys after the test. Left in
    // place, it would later read a dead object.
    void TearDown() override
    {
        ZRTextFinders::install(nullptr);
        ZRTransformerLibraryValues::install({});
    }

    std::optional<QString> m_currency = u"EUR"_s;
};

// The result is dereferenced unchecked, so pass a literal that Decimal can parse.
Decimal decimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

} // namespace

TEST_F(ZRContentTextFindersTest, FirstMatchDecides)
{
    const ZRContentTextFinders finders;
    // The dollar sign comes first and is read as the default CAD, although EUR occurs twice:
    // position decides here, not count. The default alone yields nothing when the text names no
    // currency.
    EXPECT_EQ(finders.firstCurrencyCodeInText(u"5 $, 3 EUR, 2 EUR"_s, u"CAD"_s), u"CAD"_s);
    EXPECT_EQ(finders.firstCurrencyCodeInText(u"nothing"_s, u"CAD"_s), std::nullopt);
    // The date is read day first, as 2 January, and comes back as the start of that day.
    EXPECT_EQ(finders.firstDateInText(u"vom 2.1.2024 bis 5.1.2024"_s, false), QDate(2024, 1, 2).startOfDay());
    EXPECT_EQ(finders.firstDateInText(u"kein Datum"_s, false), std::nullopt);
}

TEST_F(ZRContentTextFindersTest, AmountWithCurrencyBecomesMap)
{
    const auto value = ZRAmountMagicTransformer().reverseTransformedValue(u"EUR 12,50"_s);
    ASSERT_TRUE(value.has_value());
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value(u"value"_s).value<Decimal>(), decimal("12.50"));
    EXPECT_EQ(map.value(u"currencyCode"_s).toString(), u"EUR"_s);
}

TEST_F(ZRContentTextFindersTest, DollarFollowsLibraryCurrency)
{
    m_currency = u"CAD"_s;
    const auto value = ZRAmountMagicTransformer().reverseTransformedValue(u"9,99 $"_s);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toMap().value(u"currencyCode"_s).toString(), u"CAD"_s);
}

TEST_F(ZRContentTextFindersTest, AmountWithoutCurrencyStaysNumber)
{
    const auto value = ZRAmountMagicTransformer().reverseTransformedValue(u"12,50"_s);
    ASSERT_TRUE(value.has_value());
    // The type is checked first because without a currency the value must be a bare Decimal, not a
    // map. The library currency EUR is not filled in.
    ASSERT_EQ(value->metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(value->value<Decimal>(), decimal("12.5"));
}

TEST_F(ZRContentTextFindersTest, IbanFieldStoresOnlyValidIban)
{
    const ZRIBANTransformer transformer;
    // A valid IBAN is stored in upper case without blanks. The check digits 88 in place of 89 give
    // no value at all, while blank input is accepted and gives an empty string, so a field can be
    // cleared.
    EXPECT_EQ(transformer.reverseTransformedValue(u"de89 3704 0044 0532 0130 00"_s),
              QVariant(u"DE89370400440532013000"_s));
    EXPECT_EQ(transformer.reverseTransformedValue(u"de88 3704 0044 0532 0130 00"_s), std::nullopt);
    EXPECT_EQ(transformer.reverseTransformedValue(u"  "_s), QVariant(QString()));
}
