// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

class QDebug;

// An exact base-10 number of up to 38 significant digits and a power-of-ten exponent from -128 to 127:
// the type of every amount. A value type, safe to copy between threads. There is no not-a-number value:
// where text or a double is no number, the factory functions answer std::nullopt, so that nothing
// unreadable can reach a sum or an export.
//
// The value is kept in one canonical form (trailing zeros removed while the exponent allows, zero
// always positive with exponent 0), so 1.50 and 1.5 are the same value and compare equal.
//
// Arithmetic is exact while the result fits 38 digits; beyond that it rounds half away from zero to 38
// significant digits, and digits below 10^-128 are rounded away the same way. A result too large for 38
// digits times 10^127 throws DecimalError (overflow), as does a division by zero (divideByZero).
class Decimal
{
public:
    // How a digit that does not fit is dropped, as the platform's decimal numbers do it:
    //   plain   - to the nearest; a tie goes away from zero:       2.345 -> 2.35, -2.345 -> -2.35
    //   down    - toward negative infinity (floor):                2.349 -> 2.34, -2.341 -> -2.35
    //   up      - toward positive infinity (ceiling):              2.341 -> 2.35, -2.349 -> -2.34
    //   bankers - to the nearest; a tie goes to the even digit:    2.345 -> 2.34, 2.355 -> 2.36
    // "down" and "up" follow the sign, not the magnitude: -1.25 down to one place is -1.3.
    enum class Rounding { plain, down, up, bankers };

    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // Zero.
    Decimal() = default;

    // Exact for every 64-bit integer.
    static Decimal fromInt64(std::int64_t value);

    // mantissa x 10^exponent, rounded (plain) where it needs more than 38 digits; nullopt on overflow.
    static std::optional<Decimal> fromParts(std::int64_t mantissa, int exponent);

    // Plain decimal text with "." as separator whatever the locale: an optional sign, digits with at most
    // one point (".5" and "1." are numbers), an optional exponent ("1e5", "2.5E-3"). White space around
    // the number is allowed, anything else is not ("12,50", "1 000", "abc", "", "1e" give nullopt). More
    // than 38 significant digits are rounded (plain); a value beyond the range gives nullopt.
    static std::optional<Decimal> fromString(QStringView text);

    // The number at the start of the text, read as fromString() reads it but stopping at the first
    // character that does not fit, as the platform's decimal parser does: "12,50" gives 12, "3 EUR" 3,
    // "2e" 2. Text that does not begin with a number (after white space) gives nullopt.
    static std::optional<Decimal> fromLeadingText(QStringView text);

    // The double's shortest round-trip text read as decimal (0.1 gives exactly 0.1); nullopt for NaN,
    // infinities and values beyond the range.
    static std::optional<Decimal> fromDouble(double value);

    // Plain decimal text: "-" for negative values, "." as separator, no exponent, no trailing zeros, a
    // leading "0" before the point ("0.05", "-12.5", "100", "0").
    QString toString() const;

    // The nearest double (for display scales and charts only, never for amounts).
    double toDouble() const;

    // The integer part toward zero; nullopt when it does not fit 64 bits.
    std::optional<std::int64_t> toInt64() const;

    // Rounded to `scale` digits after the point (a negative scale rounds to tens, hundreds, ...). Throws
    // DecimalError only when the rounded value is beyond the range (up to a scale below -127).
    Decimal rounded(int scale, Rounding mode) const;

    bool isZero() const { return m_mantissa == 0; }

    bool isNegative() const { return m_negative; }

    // The power of ten of the canonical form (1.5 has -1, 1500 has 2).
    int exponent() const { return m_exponent; }

    // The digits of the canonical form as one integer (1.5 has 15, 1500 has 15): with exponent() and
    // isNegative() the whole value, for keeping many of them compactly.
    unsigned __int128 mantissa() const { return m_mantissa; }

    // The value whose mantissa(), exponent() and isNegative() these were; only parts read from a
    // Decimal make a Decimal.
    static Decimal fromCanonicalParts(unsigned __int128 mantissa, int exponent, bool negative)
    {
        Decimal value;
        value.m_mantissa = mantissa;
        value.m_exponent = exponent;
        value.m_negative = negative;
        return value;
    }

    // The number of significant digits of the canonical form (0 has 1).
    int digitCount() const;

    // The number of digits after the point that toString() writes (1.25 has 2, 100 has 0).
    int scale() const { return m_exponent < 0 ? -m_exponent : 0; }

    Decimal abs() const;

    Decimal operator-() const;

    // These throw DecimalError on overflow and, for division, on a zero divisor. Division is correct to 38
    // significant digits, rounded plain.
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    friend Decimal operator/(const Decimal &a, const Decimal &b);

    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }

    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }

    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    Decimal &operator/=(const Decimal &other) { return *this = *this / other; }

    // Division that answers nullopt for a zero divisor or an overflow instead of throwing.
    std::optional<Decimal> dividedBy(const Decimal &divisor) const;

    friend bool operator==(const Decimal &a, const Decimal &b) = default;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    friend class DecimalArithmetic;

    unsigned __int128 m_mantissa = 0; // always below 10^38
    int m_exponent = 0;
    bool m_negative = false;
};

size_t qHash(const Decimal &value, size_t seed = 0) noexcept;

QDebug operator<<(QDebug debug, const Decimal &value);

// Raised by Decimal arithmetic whose exact result cannot be held.
class DecimalError : public UserFacingError
{
public:
    enum class Case { overflow, divideByZero };

    explicit DecimalError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

Q_DECLARE_METATYPE(Decimal)
