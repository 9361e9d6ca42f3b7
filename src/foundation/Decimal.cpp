// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Decimal.h"

#include "foundation/DecimalDigits.h"

#include <QDebug>
#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{

using u128 = unsigned __int128;

// An unsigned integer of 384 bits, enough for a product of two 38-digit mantissas and for a dividend
// scaled to give a 40-digit quotient. Only the few operations the decimal arithmetic needs.
struct Wide {
    static constexpr int limbCount = 6;
    std::array<std::uint64_t, limbCount> limbs{};

    static Wide from(u128 value)
    {
        Wide w;
        w.limbs[0] = static_cast<std::uint64_t>(value);
        w.limbs[1] = static_cast<std::uint64_t>(value >> 64);
        return w;
    }

    bool isZero() const
    {
        return std::all_of(limbs.begin(), limbs.end(), [](std::uint64_t l) { return l == 0; });
    }

    // Only valid when the value is below 2^128.
    u128 toU128() const { return (static_cast<u128>(limbs[1]) << 64) | limbs[0]; }

    bool fitsU128() const
    {
        return std::all_of(limbs.begin() + 2, limbs.end(), [](std::uint64_t l) { return l == 0; });
    }

    // this = this * factor + addend; the caller keeps the value within 384 bits.
    void mulAdd(std::uint64_t factor, std::uint64_t addend)
    {
        u128 carry = addend;
        for (auto &limb : limbs) {
            const u128 p = static_cast<u128>(limb) * factor + carry;
            limb = static_cast<std::uint64_t>(p);
            carry = p >> 64;
        }
        Q_ASSERT(carry == 0);
    }

    // this = this / divisor; returns the remainder.
    std::uint64_t divMod(std::uint64_t divisor)
    {
        u128 rem = 0;
        for (int i = limbCount - 1; i >= 0; --i) {
            const u128 cur = (rem << 64) | limbs[i];
            limbs[i] = static_cast<std::uint64_t>(cur / divisor);
            rem = cur % divisor;
        }
        return static_cast<std::uint64_t>(rem);
    }

    void add(const Wide &other)
    {
        u128 carry = 0;
        for (int i = 0; i < limbCount; ++i) {
            const u128 s = static_cast<u128>(limbs[i]) + other.limbs[i] + carry;
            limbs[i] = static_cast<std::uint64_t>(s);
            carry = s >> 64;
        }
        Q_ASSERT(carry == 0);
    }

    // this = this - other; requires this >= other.
    void subtract(const Wide &other)
    {
        std::uint64_t borrow = 0;
        for (int i = 0; i < limbCount; ++i) {
            const std::uint64_t a = limbs[i];
            const std::uint64_t b = other.limbs[i];
            const std::uint64_t d = a - b - borrow;
            borrow = (a < b || (a == b && borrow)) ? 1 : 0;
            limbs[i] = d;
        }
        Q_ASSERT(borrow == 0);
    }

    friend std::strong_ordering operator<=>(const Wide &a, const Wide &b)
    {
        for (int i = limbCount - 1; i >= 0; --i) {
            if (a.limbs[i] != b.limbs[i])
                return a.limbs[i] <=> b.limbs[i];
        }
        return std::strong_ordering::equal;
    }

    friend bool operator==(const Wide &a, const Wide &b) = default;

    bool bit(int index) const { return (limbs[index / 64] >> (index % 64)) & 1U; }

    void setBit(int index) { limbs[index / 64] |= std::uint64_t{1} << (index % 64); }

    void shiftLeftOne()
    {
        for (int i = limbCount - 1; i > 0; --i)
            limbs[i] = (limbs[i] << 1) | (limbs[i - 1] >> 63);
        limbs[0] <<= 1;
    }

    int digitCount() const
    {
        Wide copy = *this;
        int count = 0;
        while (!copy.isZero()) {
            copy.divMod(10);
            ++count;
        }
        return std::max(count, 1);
    }
};

constexpr u128 pow10u128(int n)
{
    u128 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

constexpr u128 mantissaLimit = pow10u128(Decimal::maxDigits); // 10^38

int digitsOf(u128 value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Where the dropped part of a rounding lies compared with half a unit of the last kept digit.
enum class Dropped { zero, belowHalf, half, aboveHalf };

bool roundsMagnitudeUp(Dropped dropped, bool negative, bool lastKeptOdd, Decimal::Rounding mode)
{
    if (dropped == Dropped::zero)
        return false;
    switch (mode) {
    case Decimal::Rounding::plain:
        return dropped != Dropped::belowHalf;
    case Decimal::Rounding::bankers:
        return dropped == Dropped::aboveHalf || (dropped == Dropped::half && lastKeptOdd);
    case Decimal::Rounding::down:
        return negative;
    case Decimal::Rounding::up:
        return !negative;
    }
    return false;
}

// Drops the lowest `count` decimal digits of `value`, reporting how the dropped part compares with half.
Dropped dropDigits(Wide &value, int count)
{
    bool sticky = false;
    int lastDropped = 0;
    for (int i = 0; i < count; ++i) {
        if (value.isZero()) {
            // Every further digit is zero, the highest dropped one too.
            sticky = sticky || lastDropped != 0;
            lastDropped = 0;
            break;
        }
        sticky = sticky || lastDropped != 0;
        lastDropped = static_cast<int>(value.divMod(10));
    }
    if (lastDropped == 0)
        return sticky ? Dropped::belowHalf : Dropped::zero;
    if (lastDropped < 5)
        return Dropped::belowHalf;
    if (lastDropped == 5)
        return sticky ? Dropped::aboveHalf : Dropped::half;
    return Dropped::aboveHalf;
}

} // namespace

// Turns sign x magnitude x 10^exponent into the canonical form, rounding what does not fit. Returns nullopt
// on overflow. A friend of Decimal, so that it can fill the members.
class DecimalArithmetic
{
public:
    static std::optional<Decimal> make(bool negative, Wide magnitude, int exponent, Decimal::Rounding mode)
    {
        if (magnitude.isZero())
            return Decimal();
        // Digits to drop: those beyond 38, and those below the smallest exponent. Most results fit as
        // they are, which spares counting digits.
        const bool fits = magnitude.fitsU128() && magnitude.toU128() < mantissaLimit;
        const int digits = fits ? 0 : magnitude.digitCount();
        const int drop = std::max(digits - Decimal::maxDigits, Decimal::minExponent - exponent);
        if (drop > 0) {
            const Dropped dropped = dropDigits(magnitude, drop);
            exponent += drop;
            const bool odd = magnitude.limbs[0] & 1U;
            if (roundsMagnitudeUp(dropped, negative, odd, mode)) {
                magnitude.add(Wide::from(1));
                if (magnitude == Wide::from(mantissaLimit)) {
                    magnitude.divMod(10);
                    ++exponent;
                }
            }
            if (magnitude.isZero())
                return Decimal();
        }
        Q_ASSERT(magnitude.fitsU128());
        u128 mantissa = magnitude.toU128();
        // Too large an exponent may still fit by writing out zeros into the mantissa.
        while (exponent > Decimal::maxExponent && mantissa < mantissaLimit / 10) {
            mantissa *= 10;
            --exponent;
        }
        if (exponent > Decimal::maxExponent)
            return std::nullopt;
        while (exponent < Decimal::maxExponent && mantissa % 10 == 0) {
            mantissa /= 10;
            ++exponent;
        }
        Decimal result;
        result.m_mantissa = mantissa;
        result.m_exponent = exponent;
        result.m_negative = negative;
        return result;
    }

    static Decimal orThrow(std::optional<Decimal> value)
    {
        if (!value)
            throw DecimalError(DecimalError::Case::overflow);
        return *value;
    }

    static Wide wideMantissa(const Decimal &d) { return Wide::from(d.m_mantissa); }

    static std::optional<Decimal> add(const Decimal &a, const Decimal &b)
    {
        if (a.isZero())
            return b;
        if (b.isZero())
            return a;
        // Align on the smaller exponent. When the smaller operand lies wholly below the rounding position
        // of the larger one (more than 77 digits apart), it only matters as a non-zero tail, which a
        // single unit at the bottom stands for in every rounding mode.
        const Decimal &high = a.m_exponent >= b.m_exponent ? a : b;
        const Decimal &low = a.m_exponent >= b.m_exponent ? b : a;
        const int diff = high.m_exponent - low.m_exponent;
        const int maxShift = 77 - digitsOf(high.m_mantissa);
        Wide hi = wideMantissa(high);
        Wide lo = wideMantissa(low);
        int exponent = low.m_exponent;
        int shift = diff;
        if (diff > maxShift) {
            shift = maxShift;
            lo = Wide::from(1);
            exponent = high.m_exponent - maxShift;
        }
        for (int i = 0; i < shift; ++i)
            hi.mulAdd(10, 0);
        if (high.m_negative == low.m_negative) {
            hi.add(lo);
            return make(high.m_negative, hi, exponent, Decimal::Rounding::plain);
        }
        if (hi >= lo) {
            hi.subtract(lo);
            return make(high.m_negative, hi, exponent, Decimal::Rounding::plain);
        }
        lo.subtract(hi);
        return make(low.m_negative, lo, exponent, Decimal::Rounding::plain);
    }

    static std::optional<Decimal> multiply(const Decimal &a, const Decimal &b)
    {
        if (a.isZero() || b.isZero())
            return Decimal();
        Wide product = wideMantissa(a);
        // Multiply by b's mantissa in two 64-bit halves: product = a * (hi * 2^64 + lo).
        const auto lo = static_cast<std::uint64_t>(b.m_mantissa);
        const auto hiPart = static_cast<std::uint64_t>(b.m_mantissa >> 64);
        Wide low = product;
        low.mulAdd(lo, 0);
        if (hiPart != 0) {
            Wide high = product;
            high.mulAdd(hiPart, 0);
            // Shift left by 64 bits.
            for (int i = Wide::limbCount - 1; i > 0; --i)
                high.limbs[i] = high.limbs[i - 1];
            high.limbs[0] = 0;
            low.add(high);
        }
        return make(a.m_negative != b.m_negative, low, a.m_exponent + b.m_exponent, Decimal::Rounding::plain);
    }

    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b)
    {
        Q_ASSERT(!b.isZero());
        if (a.isZero())
            return Decimal();
        // Scale the dividend so that the quotient has at least 40 digits, then mark a non-zero remainder
        // with one more digit so that a tie is told apart from a value just above it.
        const int scaleUp = digitsOf(b.m_mantissa) - digitsOf(a.m_mantissa) + 40;
        Wide dividend = wideMantissa(a);
        for (int i = 0; i < scaleUp; ++i)
            dividend.mulAdd(10, 0);
        const u128 divisor = b.m_mantissa;
        Wide quotient;
        u128 rem = 0;
        int topLimb = Wide::limbCount - 1;
        while (topLimb > 0 && dividend.limbs[topLimb] == 0)
            --topLimb;
        for (int bitIndex = topLimb * 64 + 63; bitIndex >= 0; --bitIndex) {
            // rem < divisor < 2^127, so the shift cannot overflow.
            rem = (rem << 1) | (dividend.bit(bitIndex) ? 1U : 0U);
            if (rem >= divisor) {
                rem -= divisor;
                quotient.setBit(bitIndex);
            }
        }
        quotient.mulAdd(10, rem != 0 ? 1 : 0);
        return make(a.m_negative != b.m_negative,
                    quotient,
                    a.m_exponent - b.m_exponent - scaleUp - 1,
                    Decimal::Rounding::plain);
    }

    // Reads a number at the start of the text, after any white space. With wholeText, only white space
    // may follow it; otherwise reading stops at the first character that does not fit.
    static std::optional<Decimal> parse(QStringView text, bool wholeText)
    {
        qsizetype pos = 0;
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
            negative = text[pos] == u'-';
            ++pos;
        }
        std::string digits; // significant digits, without leading zeros
        int fractionDigits = 0;
        bool sawDigit = false;
        bool sawPoint = false;
        for (; pos < text.size(); ++pos) {
            const QChar c = text[pos];
            if (c >= u'0' && c <= u'9') {
                sawDigit = true;
                if (sawPoint)
                    ++fractionDigits;
                if (!digits.empty() || c != u'0')
                    digits.push_back(static_cast<char>(c.unicode()));
            } else if (c == u'.' && !sawPoint) {
                sawPoint = true;
            } else {
                break;
            }
        }
        if (!sawDigit)
            return std::nullopt;
        long long exponent = 0;
        if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
            const qsizetype exponentStart = pos;
            ++pos;
            bool negativeExponent = false;
            if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
                negativeExponent = text[pos] == u'-';
                ++pos;
            }
            bool sawExponentDigit = false;
            for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
                sawExponentDigit = true;
                // Any exponent this large is out of range for any mantissa; stop counting.
                if (exponent < 1'000'000)
                    exponent = exponent * 10 + (text[pos].unicode() - u'0');
            }
            if (!sawExponentDigit) {
                if (wholeText)
                    return std::nullopt;
                pos = exponentStart; // "2e" or "2EUR": the letter starts no exponent
            }
            if (negativeExponent)
                exponent = -exponent;
        }
        if (wholeText) {
            while (pos < text.size() && text[pos].isSpace())
                ++pos;
            if (pos != text.size())
                return std::nullopt;
        }
        if (digits.empty())
            return Decimal();
        long long exp = exponent - fractionDigits;
        // Keep 77 digits and stand for the rest by one non-zero digit if any is non-zero: enough to round
        // to 38 digits correctly.
        constexpr std::size_t keep = 77;
        if (digits.size() > keep) {
            const bool tail = digits.find_first_not_of('0', keep) != std::string::npos;
            exp += static_cast<long long>(digits.size() - keep) - 1;
            digits.resize(keep);
            digits.push_back(tail ? '1' : '0');
        }
        const long long magnitudeExponent = exp + static_cast<long long>(digits.size());
        if (magnitudeExponent > Decimal::maxExponent + Decimal::maxDigits)
            return std::nullopt;
        if (magnitudeExponent < Decimal::minExponent - 1)
            return Decimal(); // far below the smallest unit: rounds to zero
        Wide magnitude;
        for (char d : digits)
            magnitude.mulAdd(10, static_cast<std::uint64_t>(d - '0'));
        return make(negative, magnitude, static_cast<int>(exp), Decimal::Rounding::plain);
    }

    static std::strong_ordering compareMagnitude(const Decimal &a, const Decimal &b)
    {
        const int adjustedA = digitsOf(a.m_mantissa) + a.m_exponent;
        const int adjustedB = digitsOf(b.m_mantissa) + b.m_exponent;
        if (adjustedA != adjustedB)
            return adjustedA <=> adjustedB;
        // Same magnitude order: the exponents differ by less than 38, so both fit once aligned.
        Wide wa = wideMantissa(a);
        Wide wb = wideMantissa(b);
        for (int i = a.m_exponent; i > b.m_exponent; --i)
            wa.mulAdd(10, 0);
        for (int i = b.m_exponent; i > a.m_exponent; --i)
            wb.mulAdd(10, 0);
        return wa <=> wb;
    }

    static std::strong_ordering compare(const Decimal &a, const Decimal &b)
    {
        if (a.isZero() || b.isZero()) {
            const int signA = a.isZero() ? 0 : (a.m_negative ? -1 : 1);
            const int signB = b.isZero() ? 0 : (b.m_negative ? -1 : 1);
            return signA <=> signB;
        }
        if (a.m_negative != b.m_negative)
            return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
        const std::strong_ordering magnitude = compareMagnitude(a, b);
        if (!a.m_negative)
            return magnitude;
        return 0 <=> magnitude;
    }

    static Decimal rounded(const Decimal &d, int scale, Decimal::Rounding mode)
    {
        if (d.isZero() || -d.m_exponent <= scale)
            return d;
        // Rounding to more than 38 digits above the value's highest digit gives zero or one unit of the
        // scale; clamp the count so that the loop stays short.
        const long long drop = -static_cast<long long>(scale) - d.m_exponent;
        const int digits = digitsOf(d.m_mantissa);
        if (drop > digits + 1) {
            const bool up = roundsMagnitudeUp(Dropped::belowHalf, d.m_negative, false, mode);
            if (!up)
                return Decimal();
            // One unit of a scale beyond 10^165 cannot be held.
            if (-static_cast<long long>(scale) > Decimal::maxExponent + Decimal::maxDigits)
                throw DecimalError(DecimalError::Case::overflow);
            return orThrow(make(d.m_negative, Wide::from(1), -scale, mode));
        }
        Wide magnitude = wideMantissa(d);
        const Dropped dropped = dropDigits(magnitude, static_cast<int>(drop));
        const bool odd = magnitude.limbs[0] & 1U;
        if (roundsMagnitudeUp(dropped, d.m_negative, odd, mode))
            magnitude.add(Wide::from(1));
        return orThrow(make(d.m_negative, magnitude, -scale, mode));
    }

    static u128 mantissa(const Decimal &d) { return d.m_mantissa; }
};

Decimal Decimal::fromInt64(std::int64_t value)
{
    const bool negative = value < 0;
    // Negate in unsigned arithmetic so that the smallest int64 does not overflow.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return *DecimalArithmetic::make(negative, Wide::from(magnitude), 0, Rounding::plain);
}

std::optional<Decimal> Decimal::fromParts(std::int64_t mantissa, int exponent)
{
    const bool negative = mantissa < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(mantissa) : static_cast<std::uint64_t>(mantissa);
    if (magnitude == 0)
        return Decimal();
    // The shortest text of the smallest exponents would need more than 38 digits: let make() round them.
    if (exponent < minExponent - 40)
        return Decimal();
    if (exponent > maxExponent + maxDigits)
        return std::nullopt;
    return DecimalArithmetic::make(negative, Wide::from(magnitude), exponent, Rounding::plain);
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    return DecimalArithmetic::parse(text, true);
}

std::optional<Decimal> Decimal::fromLeadingText(QStringView text)
{
    return DecimalArithmetic::parse(text, false);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return fromString(QString::fromLatin1(buffer.data(), result.ptr - buffer.data()));
}

QString Decimal::toString() const
{
    const std::string_view text = DecimalDigits(*this).text();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double Decimal::toDouble() const
{
    // A mantissa a double holds exactly, scaled by a power of ten it holds exactly, is one correctly
    // rounded multiplication or division away from the double nearest to the exact value.
    static constexpr std::array<double, 23> powersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr u128 exactMantissas = u128(1) << 53;
    if (m_mantissa != 0 && m_mantissa <= exactMantissas && m_exponent >= -22 && m_exponent <= 22) {
        const double mantissa = static_cast<double>(static_cast<std::uint64_t>(m_mantissa));
        const double magnitude = m_exponent >= 0 ? mantissa * powersOfTen[std::size_t(m_exponent)]
                                                 : mantissa / powersOfTen[std::size_t(-m_exponent)];
        return m_negative ? -magnitude : magnitude;
    }
    // Otherwise through the text, so that the result is the double nearest to the exact value.
    return toString().toDouble();
}

std::optional<std::int64_t> Decimal::toInt64() const
{
    const Decimal whole = DecimalArithmetic::rounded(*this, 0, m_negative ? Rounding::up : Rounding::down);
    if (digitsOf(whole.m_mantissa) + whole.m_exponent > 19)
        return std::nullopt;
    u128 magnitude = whole.m_mantissa;
    for (int i = 0; i < whole.m_exponent; ++i)
        magnitude *= 10;
    const u128 limit = static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + (m_negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    if (m_negative)
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(magnitude));
    return static_cast<std::int64_t>(magnitude);
}

Decimal Decimal::rounded(int scale, Rounding mode) const
{
    return DecimalArithmetic::rounded(*this, scale, mode);
}

int Decimal::digitCount() const
{
    return digitsOf(m_mantissa);
}

Decimal Decimal::abs() const
{
    Decimal result = *this;
    result.m_negative = false;
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    if (!isZero())
        result.m_negative = !m_negative;
    return result;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    return DecimalArithmetic::orThrow(DecimalArithmetic::add(a, b));
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return DecimalArithmetic::orThrow(DecimalArithmetic::add(a, -b));
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    return DecimalArithmetic::orThrow(DecimalArithmetic::multiply(a, b));
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    if (b.isZero())
        throw DecimalError(DecimalError::Case::divideByZero);
    return DecimalArithmetic::orThrow(DecimalArithmetic::divide(a, b));
}

std::optional<Decimal> Decimal::dividedBy(const Decimal &divisor) const
{
    if (divisor.isZero())
        return std::nullopt;
    return DecimalArithmetic::divide(*this, divisor);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    return DecimalArithmetic::compare(a, b);
}

QDebug operator<<(QDebug debug, const Decimal &value)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "Decimal(" << value.toString() << ')';
    return debug;
}

size_t qHash(const Decimal &value, size_t seed) noexcept
{
    // The canonical form makes equal values equal in every member.
    const u128 m = DecimalArithmetic::mantissa(value);
    return qHashMulti(seed,
                      static_cast<quint64>(m),
                      static_cast<quint64>(m >> 64),
                      value.exponent(),
                      value.isNegative());
}

namespace
{

constexpr std::array<const char *, 2> decimalCaseNames{"overflow", "divideByZero"};

} // namespace

DecimalError::DecimalError(Case errorCase)
    : UserFacingError(u"decimal", decimalCaseNames, errorCase)
    , m_case(errorCase)
{
}
