// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A set of primary keys as bits from the smallest one: a library's keys are dense (a new row takes the
// next one), so a set of tens of thousands of them is tested and emptied without hashing.
class DenseKeySet
{
public:
    // None when the keys lie too far apart for bits to pay; keys may come more than once.
    static std::optional<DenseKeySet> of(const std::vector<std::int64_t> &keys);

    bool contains(std::int64_t key) const
    {
        return key >= m_smallest && key - m_smallest < static_cast<std::int64_t>(m_bits.size())
               && m_bits[static_cast<size_t>(key - m_smallest)];
    }

    // Takes the key out; true when it was in the set.
    bool take(std::int64_t key)
    {
        if (!contains(key))
            return false;
        m_bits[static_cast<size_t>(key - m_smallest)] = false;
        return true;
    }

private:
    std::int64_t m_smallest = 0;
    std::vector<bool> m_bits;
};
