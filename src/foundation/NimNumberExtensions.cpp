// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimNumberExtensions.h"

#include "foundation/ZqLogger.h"

#include <QLocale>

#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// The tax a rate gives on a gross amount, in cents; none for a rate of -100 %.
std::optional<Decimal> taxOfGross(const Decimal &gross, const Decimal &rate)
{
    const std::optional<Decimal> tax = (gross * rate).dividedBy(Decimal::fromInt64(100) + rate);
    if (!tax)
        return std::nullopt;
    return twoDigits(*tax);
}

} // namespace

std::optional<Decimal> twoDigits(double value)
{
    const std::optional<Decimal> decimal = Decimal::fromDouble(value);
    if (!decimal)
        return std::nullopt;
    return twoDigits(*decimal);
}

Decimal twoDigits(const Decimal &value)
{
    // Cannot leave the range: a value with fraction digits is below 10^38, and one without stays as it is.
    return value.rounded(2, Decimal::Rounding::plain);
}

std::int64_t amountIntegerValue(const Decimal &amount)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    const Decimal cents = twoDigits(amount);
    // The whole units that still fit in cents; beyond them the multiplication could leave 64 bits.
    const Decimal limit = Decimal::fromInt64(largest / 100);
    if (cents > limit)
        return largest;
    if (cents < -limit)
        return smallest;
    return (cents * Decimal::fromInt64(100)).toInt64().value_or(0);
}

std::optional<Decimal> rateFromGrossWithTax(const Decimal &gross, const Decimal &tax)
{
    try {
        const Decimal net = gross - tax;
        if (net.isZero())
            return std::nullopt;
        const std::optional<Decimal> exact = (tax * Decimal::fromInt64(100)).dividedBy(net);
        if (!exact)
            return std::nullopt;
        const Decimal cents = twoDigits(tax);
        for (int scale = 0; scale <= 2; ++scale) {
            const Decimal low = exact->rounded(scale, Decimal::Rounding::down);
            const Decimal high = low + *Decimal::fromParts(1, -scale);
            const bool lowFirst = *exact - low <= high - *exact;
            for (const Decimal &rate : std::array<Decimal, 2>{lowFirst ? low : high, lowFirst ? high : low}) {
                if (taxOfGross(gross, rate) == cents)
                    return rate;
            }
        }
        return exact->rounded(2, Decimal::Rounding::plain);
    } catch (const DecimalError &error) {
        zqLogWarning(u"#nim no tax rate for amounts beyond the number range: %1"_s.arg(error.message()));
        return std::nullopt;
    }
}

QString stringValueWithPeriod(const Decimal &value)
{
    return value.toString();
}

QString stringValueWithPeriod(double value)
{
    // QString::number never uses the locale.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
