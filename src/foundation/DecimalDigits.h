// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <array>
#include <string_view>

// The plain text of a number as Decimal::toString() gives it ("-12.5", "0.05", "100"), in ASCII in room
// of its own, so that a writer of many amounts makes no text it throws away. A plain value; any thread.
class DecimalDigits
{
public:
    explicit DecimalDigits(const Decimal &number);

    std::string_view text() const { return {m_text.data(), std::size_t(m_size)}; }

    // The digits of the magnitude before the point ("12", "0", "100") and after it ("5", "05", "").
    std::string_view integer() const;
    std::string_view fraction() const;

private:
    void put(char c) { m_text[std::size_t(m_size++)] = c; }

    // A sign, 38 digits and up to 128 zeros, or "0." and up to 128 digits; only the first m_size are
    // written and read.
    std::array<char, 176> m_text;
    int m_size = 0;
    int m_integerStart = 0;
    int m_point = -1;
};
