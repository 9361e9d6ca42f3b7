// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/DenseKeySetPrivate.h"

#include <algorithm>

// Sizes the bits by the distance from the smallest to the largest key, and gives up when that is
// large for their number.
std::optional<DenseKeySet> DenseKeySet::of(const std::vector<std::int64_t> &keys)
{
    DenseKeySet set;
    if (keys.empty())
        return set;
    const auto [smallest, largest] = std::ranges::minmax(keys);
    const auto span = static_cast<std::uint64_t>(largest - smallest) + 1;
    // Ten keys may span 4416 positions; 4417 gives none.
    if (span > 32 * keys.size() + 4096)
        return std::nullopt;
    set.m_smallest = smallest;
    set.m_bits.assign(span, false);
    for (const std::int64_t key : keys)
        set.m_bits[static_cast<size_t>(key - smallest)] = true;
    return set;
}
