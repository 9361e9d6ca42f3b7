// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRDatevTaxSplit.h"

#include "foundation/NimNumberExtensions.h"
#include "model/TaxRate.h"

#include <algorithm>

// Takes the lines by value to sort its own copy. Gross 226 with tax 7 at 7 % and 19 at 19 % gives
// 107, leaving 119, which the second line takes.
QList<ZRDatevBookingLine> zqDatevTaxSplit(const Decimal &gross, QList<TaxDetail> taxLines)
{
    std::stable_sort(taxLines.begin(), taxLines.end(), [](const TaxDetail &a, const TaxDetail &b) {
        return a.percent() < b.percent();
    });
    const Decimal hundred = Decimal::fromInt64(100);
    const Decimal tolerance = *Decimal::fromString(u"0.05");
    QList<ZRDatevBookingLine> lines;
    Decimal remaining = gross;
    for (const TaxDetail &line : std::as_const(taxLines)) {
        // The rate through its text, so that 7.7 is 7.7 and not the double nearest to it.
        const std::optional<Decimal> percent = Decimal::fromString(zqTaxRateKey(line.percent()));
        // The rate is the divisor below, so a zero must not get past here.
        if (!percent || percent->isZero() || line.amount().isZero())
            continue;
        Decimal part = twoDigits(line.amount() * (hundred + *percent) / *percent);
        // Absorbs rounding: with 119.00 left, a part of 118.97 becomes 119.00. It also caps a part
        // larger than the rest.
        if (part + tolerance > remaining)
            part = remaining;
        remaining -= part;
        lines.append({part, *percent});
    }
    if (!remaining.isZero())
        lines.append({remaining, std::nullopt});
    return lines;
}
