// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFeaturesLibrary.h"

#include "model/ModelTestSupport.h"
#include "model/SettingsSchema.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Writes feature values to a settings record and checks what JavascriptFeaturesLibrary::from()
// makes of them; the currency is passed separately, and without a record settingsShare stays
// empty.
TEST(JavascriptFeaturesLibraryTest, TakesTheFeatureValuesOfTheSettingsRecord)
{
    ModelStack stack;
    SettingsSchema settings = SettingsSchema::zqSingleton(*stack.main);
    settings.setZqTaxRates({{u"19"_s, TaxRate(19)}, {u"7"_s, TaxRate(7)}});
    settings.setSFeatureDateFormatMDY(true);
    settings.setSFeaturePages(0);

    const JavascriptFeaturesLibrary library = JavascriptFeaturesLibrary::from(u"CHF"_s, settings);
    EXPECT_EQ(library.currency, u"CHF"_s);
    ASSERT_TRUE(library.settingsShare.has_value());
    // List equality minds the order: the rates are set as 19, 7 and must arrive as 7, 19.
    EXPECT_EQ(library.settingsShare->taxRates,
              (QList<Decimal>{*Decimal::fromString(u"7"_s), *Decimal::fromString(u"19"_s)}));
    EXPECT_TRUE(library.settingsShare->preferMDY);
    EXPECT_EQ(library.settingsShare->featurePages, 3); // a stored 0 reads as 3

    EXPECT_FALSE(JavascriptFeaturesLibrary::from(u"EUR"_s, std::nullopt).settingsShare.has_value());
}
