// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QString>

#include <cstdint>
#include <optional>

// NimKit's number methods for amounts found in documents: rounding to cents, an integer form for
// comparing amounts, and the tax rate a tax stands for. Pure functions, any thread; none of them throws.

// The value as a Decimal rounded to two fraction digits, half away from zero; none for NaN, infinities
// and values beyond the Decimal range.
std::optional<Decimal> twoDigits(double value);
Decimal twoDigits(const Decimal &value);

// The amount in cents after rounding to two fraction digits, so 12.3 and 12.30 (and 12.301) give 1230.
// Amounts beyond the 64-bit range of cents give the largest or smallest value.
std::int64_t amountIntegerValue(const Decimal &amount);

// The tax rate in percent that `tax` stands for in `gross` (gross = net + tax), chosen so that a tax
// computed from a plain rate and rounded to cents gives that rate back exactly: of the rates with no,
// then one, then two fraction digits next to the exact quotient, the first whose tax on the gross rounds
// to the given tax. 119.00 with 19.00 gives 19, 10.00 with 1.60 gives 19 (not 19.05). Otherwise the exact
// rate rounded to two digits. None when the net is zero or the figures leave the number range.
std::optional<Decimal> rateFromGrossWithTax(const Decimal &gross, const Decimal &tax);

// The number's text with "." as the decimal separator whatever the locale, for files and scripts: a
// Decimal in plain digits without trailing zeros ("12.5", "-0.05"), a double in its shortest round-trip
// form ("0.1", "1e+20", "nan").
QString stringValueWithPeriod(const Decimal &value);
QString stringValueWithPeriod(double value);
