// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqTaxRateDefaults.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

// Supplies built-in tax rates by region and the helpers for rates typed or shown by the user. A
// region code is looked up in a table built once, and the plain numbers found there are turned
// into TaxRates keyed by their rate text. The current region takes the same path after its code is
// read from the locale. Parsing, sorting and the chip colour stand apart from the table.
struct RegionRates {
    const char *region;
    std::vector<double> rates;
};

// The table is a function-local static: built on first use, with the language guaranteeing one
// initialisation even if several threads arrive together, and only read after that.
const std::map<QString, std::vector<double>> &ratesByRegion()
{
    // clang-format off
    static const std::map<QString, std::vector<double>> table = [] {
        const RegionRates rows[] = {
            {"at", {20, 13, 10}},          {"au", {10}},                 {"ba", {17}},
            {"be", {21, 12, 6}},           {"bg", {20, 9}},              {"ca", {15, 13, 9.975, 5}},
            {"ch", {8.1, 3.8, 2.6}},       {"cn", {13, 9, 6, 3}},        {"cy", {19, 9, 5}},
            {"cz", {21, 12}},              {"de", {19, 7}},              {"dk", {25}},
            {"ee", {22, 13, 9}},           {"el", {24, 13, 6}},          {"es", {21, 10, 4}},
            {"fi", {25.5, 14, 10}},        {"fr", {20, 10, 5.5, 2.1}},   {"gb", {20, 5}},
            {"gr", {24, 13, 6}},           {"hr", {25, 13, 5}},          {"hu", {27, 18, 5}},
            {"ie", {23, 13.5, 9, 4.8}},    {"il", {17, 7.5}},            {"is", {24, 11}},
            {"it", {22, 10, 5, 4}},        {"jp", {8}},                  {"li", {7.7, 3.7, 2.5}},
            {"lk", {18}},                  {"lt", {21, 9, 5}},           {"lu", {17, 14, 8, 3}},
            {"lv", {21, 12, 5}},           {"me", {21, 7}},              {"mk", {18, 5}},
            {"mt", {18, 7, 5}},            {"nl", {21, 9}},              {"no", {25, 15, 12}},
            {"nz", {15}},                  {"pl", {23, 8, 5}},           {"pt", {23, 13, 6}},
            {"ro", {19, 9, 5}},            {"rs", {20, 10}},             {"ru", {20, 10}},
            {"se", {25, 12, 6}},           {"sg", {9}},                  {"si", {22, 9.5, 5}},
            {"sk", {23, 10}},              {"tr", {18, 8, 1}},           {"ua", {20, 7}},
            {"xi", {20, 5}},
        };
        std::map<QString, std::vector<double>> built;
        // Region codes become the map's keys as written, so a new row must use lower case; for a
        // repeated code the first row would win.
        for (const RegionRates &row : rows)
            built.emplace(QString::fromLatin1(row.region), row.rates);
        return built;
    }();
    // clang-format on
    return table;
}

} // namespace

std::vector<double> taxRatesForRegion(const QString &regionCode)
{
    const auto &table = ratesByRegion();
    // The lookup is case-sensitive: "de" gives 19 and 7, "DE" gives an empty list.
    const auto found = table.find(regionCode);
    return found == table.end() ? std::vector<double>{} : found->second;
}

TaxRates defaultTaxRatesForRegion(const QString &regionCode)
{
    TaxRates rates;
    // Keyed by rate text, so two rates that format alike would end as one entry, the later one.
    for (double rate : taxRatesForRegion(regionCode))
        rates.insert_or_assign(zqTaxRateKey(rate), TaxRate(rate));
    return rates;
}

TaxRates defaultTaxRatesForCurrentRegion()
{
    const QLocale locale;
    // A locale without a territory becomes "US", which is lower-cased to "us" and finds no row, so
    // the library starts without rates.
    QString region = locale.territory() == QLocale::AnyTerritory
                         ? QStringLiteral("US")
                         : QLocale::territoryToCode(locale.territory());
    return defaultTaxRatesForRegion(region.toLower());
}

std::optional<double> parseTypedTaxRate(const QString &typed)
{
    QString text = typed;
    text.replace(u',', u'.');
    // Dropped before trimming, since a space may stand in front of the sign: "7,5 %" becomes "7.5
    // %", then "7.5 ", then "7.5". A text with both separators, such as "1,000.5", turns into
    // "1.000.5" and fails to parse.
    text.remove(u'%');
    text = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The parser also accepts words such as "inf" and "nan", hence the check for a finite value.
    // 100 passes, 0 does not.
    if (!ok || !std::isfinite(value) || !(value > 0) || value > 100)
        return std::nullopt;
    return value;
}

void sortByRateAscending(std::vector<TaxRateEntry> &entries)
{
    // The comparison must stay strict; std::sort has undefined behaviour with "<=" when rates are
    // equal.
    std::sort(entries.begin(), entries.end(), [](const TaxRateEntry &a, const TaxRateEntry &b) {
        return a.second.rate() < b.second.rate();
    });
}

QColor taxRateChipFill()
{
    QColor fill(Qt::gray);
    fill.setAlphaF(0.2f);
    return fill;
}
