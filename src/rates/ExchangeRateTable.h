// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QString>

// The rate table of one day as the service keeps it: UTF-8 lines "CODE<TAB>value" where the value is
// how many units of that currency one unit of the table's reference currency is worth; the reference
// currency has no line and counts as 1. Stateless; any thread.
namespace ExchangeRateTable
{

// Units of `to` that one unit of `from` is worth: (1 / value(from)) x value(to), unrounded. Every
// character of the line-break class ends a line, so CR LF leaves an empty line, which is skipped like
// any line without a TAB; fields after the second are ignored and a later line for a code wins. Throws
// ExchangeRateError(parsingError) when the value of either code is unreadable, zero or negative: it
// would be divided by, or give a rate no money has.
Decimal rate(const QString &table, const QString &from, const QString &to);

} // namespace ExchangeRateTable
