// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/DecimalDigits.h"

#include <cstdint>

// Writes the number's plain text once, at construction, into the object's own buffer, noting where
// the integer digits start and where the point stands. The views handed out later point into that
// buffer, so they must not outlive the object.
DecimalDigits::DecimalDigits(const Decimal &number)
{
    if (number.isNegative())
        put('-');
    m_integerStart = m_size;
    // The mantissa's digits, last first; those of everyday amounts through a 64-bit integer.
    std::array<char, Decimal::maxDigits + 1> reversed; // only the first `count` are written and read
    int count = 0;
    unsigned __int128 mantissa = number.mantissa();
    if (mantissa <= UINT64_MAX) {
        std::uint64_t small = std::uint64_t(mantissa);
        // The test comes after the first digit, so a zero mantissa still gives "0".
        do {
            reversed[std::size_t(count++)] = char('0' + small % 10);
            small /= 10;
        } while (small != 0);
    } else {
        do {
            reversed[std::size_t(count++)] = char('0' + int(mantissa % 10));
            mantissa /= 10;
        } while (mantissa != 0);
    }
    const int exponent = number.exponent();
    if (exponent >= 0) {
        while (count > 0)
            put(reversed[std::size_t(--count)]);
        for (int i = 0; i < exponent; ++i)
            put('0');
        return;
    }
    const int scale = -exponent;
    // Below one: 0.05 has the digit 5 and scale 2, so "0.", one zero and then the 5 are written.
    if (count <= scale) {
        put('0');
        m_point = m_size;
        put('.');
        for (int i = count; i < scale; ++i)
            put('0');
    }
    while (count > 0) {
        // For 12.5 (scale 1) the point goes in when one digit is left; after "0." m_point is
        // already set, which prevents a second one.
        if (count == scale && m_point < 0) {
            m_point = m_size;
            put('.');
        }
        put(reversed[std::size_t(--count)]);
    }
}

std::string_view DecimalDigits::integer() const
{
    const int end = m_point < 0 ? m_size : m_point;
    return {m_text.data() + m_integerStart, std::size_t(end - m_integerStart)};
}

std::string_view DecimalDigits::fraction() const
{
    if (m_point < 0)
        return {};
    return {m_text.data() + m_point + 1, std::size_t(m_size - m_point - 1)};
}
