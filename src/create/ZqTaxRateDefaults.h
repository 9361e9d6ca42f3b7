// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TaxRate.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The rates a new library starts with, and the parsing
// and ordering of rates as the rate editors use them. Rate texts are zqTaxRateKey() (a point as decimal
// separator whatever the user's locale). Any thread.

// The built-in rates of a lower-case two-letter region code, in percent and in table order; empty for a
// region the table does not hold ("us" included).
std::vector<double> taxRatesForRegion(const QString &regionCode);

// The rates of a region keyed by their rate text; empty for a region the table does not hold.
TaxRates defaultTaxRatesForRegion(const QString &regionCode);

// The same for the region of the user's current locale ("us" without a region).
TaxRates defaultTaxRatesForCurrentRegion();

// A rate typed by the user: "," is read as the decimal point and "%" is dropped; none unless the rest is a
// number with 0 < rate <= 100.
std::optional<double> parseTypedTaxRate(const QString &typed);

using TaxRateEntry = std::pair<QString, TaxRate>;

// Sorts the entries by rate, smallest first (equal rates in no defined order).
void sortByRateAscending(std::vector<TaxRateEntry> &entries);

// The fill behind a rate chip: gray at 20 % opacity.
QColor taxRateChipFill();
