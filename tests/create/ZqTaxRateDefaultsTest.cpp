// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqTaxRateDefaults.h"

#include "support/LocaleScope.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

// Checks the default tax rates of regions, the texts that stand for a rate, the reading of typed
// rates, and the order and fill colour of rate entries. Tables hold the expected results, and
// LocaleScope sets a locale for one block to show which results follow it and which must not.
QStringList keysOf(const TaxRates &rates)
{
    QStringList keys;
    for (const auto &entry : rates)
        keys.append(entry.first);
    return keys;
}

} // namespace

TEST(ZqTaxRateDefaultsTest, RegionDefaults)
{
    // The keys come in text order, not by value, so 13 and 15 stand before 5 in the row for ca.
    // Regions without defaults, known or not, give an empty set.
    const struct {
        const char *region;
        QStringList keys;
    } cases[] = {
        {"de", {"19", "7"}},
        {"ca", {"13", "15", "5", "9.975"}},
        {"ch", {"2.6", "3.8", "8.1"}},
        {"us", {}},
        {"001", {}},
        {"zz", {}},
    };

    for (const auto &c : cases) {
        const TaxRates rates = defaultTaxRatesForRegion(QString::fromLatin1(c.region));
        EXPECT_EQ(keysOf(rates), c.keys) << c.region;
        // A key must be the text of its own rate, or a lookup by rate would miss the entry.
        for (const auto &[key, rate] : rates)
            EXPECT_EQ(zqTaxRateKey(rate.rate()), key) << c.region;
    }
    EXPECT_EQ(defaultTaxRatesForRegion(QStringLiteral("de")).at(QStringLiteral("19")), TaxRate(19));
    // This list runs from the highest rate down and holds plain numbers, unlike the keyed
    // defaults.
    EXPECT_EQ(taxRatesForRegion(QStringLiteral("fr")), (std::vector<double>{20, 10, 5.5, 2.1}));
    // Two codes for one country share their rates.
    EXPECT_EQ(taxRatesForRegion(QStringLiteral("el")), taxRatesForRegion(QStringLiteral("gr")));
    EXPECT_EQ(taxRatesForRegion(QStringLiteral("xi")), taxRatesForRegion(QStringLiteral("gb")));
}

TEST(ZqTaxRateDefaultsTest, CurrentRegionFollowsTheLocale)
{
    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(keysOf(defaultTaxRatesForCurrentRegion()), (QStringList{"19", "7"}));
    }
    {
        LocaleScope american(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_TRUE(defaultTaxRatesForCurrentRegion().empty());
    }
    {
        LocaleScope french(QLocale(QLocale::French, QLocale::France));
        // The rate text keeps its point in a locale that writes a comma.
        EXPECT_TRUE(defaultTaxRatesForCurrentRegion().contains(QStringLiteral("5.5")));
    }
}

TEST(ZqTaxRateDefaultsTest, RateTextsAndKeys)
{
    // Rounds to four decimals and adds no trailing zeros.
    EXPECT_EQ(zqTaxRateKey(12.34567), QStringLiteral("12.3457"));
    EXPECT_EQ(zqTaxRateKey(9.975), QStringLiteral("9.975"));

    // The key is the rate times 10000 as a whole number: 9.975 gives 99750, while 0.00004 gives
    // 0.4 and rounds to 0.
    const struct {
        double rate;
        const char *key;
    } keys[] = {{19, "190000"}, {2.1, "21000"}, {9.975, "99750"}, {7.7, "77000"}, {0.00004, "0"}};

    // German groups thousands with a point, which must not get into the digits.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    for (const auto &c : keys)
        EXPECT_EQ(formatTaxRate(c.rate), QString::fromLatin1(c.key)) << c.rate;
}

TEST(ZqTaxRateDefaultsTest, TypedRates)
{
    // The comma is a decimal sign, so 1,000 means one. Zero is excluded and 100 included.
    const struct {
        const char *typed;
        std::optional<double> rate;
    } cases[] = {
        {"7,5", 7.5},
        {"19%", 19},
        {"100", 100},
        {"1,000", 1},
        {"0", {}},
        {"-7", {}},
        {"100.01", {}},
        {"abc", {}},
        {"", {}},
        {"nan", {}},
        {"inf", {}},
    };

    for (const auto &c : cases)
        EXPECT_EQ(parseTypedTaxRate(QString::fromLatin1(c.typed)), c.rate) << c.typed;
}

TEST(ZqTaxRateDefaultsTest, SortsAscendingAndFillsGray)
{
    std::vector<TaxRateEntry> entries = {{QStringLiteral("19"), TaxRate(19)},
                                         {QStringLiteral("7"), TaxRate(7)},
                                         {QStringLiteral("9.5"), TaxRate(9.5)}};
    // By number, not by text, which would put 19 first.
    sortByRateAscending(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, QStringLiteral("7"));
    EXPECT_EQ(entries[1].first, QStringLiteral("9.5"));
    EXPECT_EQ(entries[2].first, QStringLiteral("19"));
    const QColor fill = taxRateChipFill();
    // rgb() leaves out the opacity, so that is compared separately, with room for its rounding.
    EXPECT_EQ(fill.rgb(), QColor(Qt::gray).rgb());
    EXPECT_NEAR(fill.alphaF(), 0.2, 0.005);
}
