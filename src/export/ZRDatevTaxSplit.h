// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "model/TaxDetail.h"

#include <QList>

#include <optional>

// One booking line of a DATEV ledger: a gross part and the tax rate it was booked at (none for the rest
// that carries no tax).
struct ZRDatevBookingLine {
    Decimal amount;
    std::optional<Decimal> percent;

    friend bool operator==(const ZRDatevBookingLine &, const ZRDatevBookingLine &) = default;
};

// Splits a gross over its tax lines, in exact decimal arithmetic: each line's gross part is its tax x
// (100 + rate) / rate rounded to cents half away from zero; a part within five cents of what is left
// takes all of it; what no line takes becomes a last line without tax. Lines with a zero rate or amount
// are skipped; the lines are taken by rate, so the split does not depend on their stored order.
QList<ZRDatevBookingLine> zqDatevTaxSplit(const Decimal &gross, QList<TaxDetail> taxLines);
