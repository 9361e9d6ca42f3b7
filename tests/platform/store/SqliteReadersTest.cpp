// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteReadersPrivate.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Checks how SqliteReaders::keyRanges cuts a span of record keys into ranges. A table of cases
// walks the returned ranges in order, carrying along the key at which the next one must start, and
// then limits the length of the inner ones; a second test pins exact borders. The first and last
// range reach beyond the given bounds to the ends of the 64-bit integers.
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

struct RangesCase {
    const char *name;
    std::int64_t lowest;
    std::int64_t highest;
    size_t parts;
    // Equals parts except for bounds that hold one key, which give a single range whatever parts
    // asks for.
    size_t expectedRanges;
};

class KeyRangesTest : public testing::TestWithParam<RangesCase>
{
};

// The ranges follow one another without gap or overlap from the smallest key to the largest, every
// key between the bounds in one of them, and those that hold keys of about the same length.
TEST_P(KeyRangesTest, CoverEveryKeyOnceInOrder)
{
    const RangesCase &rangesCase = GetParam();
    const SqliteReaders::KeyBounds bounds{rangesCase.lowest, rangesCase.highest};
    const std::vector<SqliteReaders::KeyRange> ranges = SqliteReaders::keyRanges(bounds, rangesCase.parts);
    ASSERT_EQ(ranges.size(), rangesCase.expectedRanges);
    EXPECT_EQ(ranges.front().low, smallest);
    EXPECT_EQ(ranges.back().high, largest);
    std::int64_t next = smallest;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].high < ranges[i].low) {
            // Empty: fewer keys than parts.
            EXPECT_EQ(ranges[i].low, next) << "range " << i;
            // An empty range covers no key, so the key expected next stays the same.
            continue;
        }
        EXPECT_EQ(ranges[i].low, next) << "range " << i;
        // The last range ends at the largest integer, where adding 1 would overflow.
        if (i + 1 < ranges.size())
            next = ranges[i].high + 1;
    }
    // Inner ranges no longer than the span divided among them, rounded up.
    const std::uint64_t width = bounds.span() / rangesCase.parts + 1;
    // The outer two ranges are left out because they stretch to the ends of the integers.
    for (size_t i = 1; i + 1 < ranges.size(); ++i) {
        if (ranges[i].low <= ranges[i].high) {
            // Unsigned subtraction wraps to the true distance even across zero: from -2 to 3 it
            // gives 5.
            EXPECT_LE(static_cast<std::uint64_t>(ranges[i].high) - static_cast<std::uint64_t>(ranges[i].low),
                      width - 1)
                << "range " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds,
                         KeyRangesTest,
                         testing::Values(RangesCase{"wholeIntegers", smallest, largest, 8, 8},
                                         RangesCase{"wholeIntegersInFour", smallest, largest, 4, 4},
                                         RangesCase{"nearTheLargest", largest - 5, largest, 4, 4},
                                         RangesCase{"nearTheSmallest", smallest, smallest + 5, 4, 4},
                                         RangesCase{"fewerKeysThanParts", 10, 12, 8, 8},
                                         RangesCase{"oneKey", 5, 5, 8, 1},
                                         RangesCase{"oneKeyAtTheSmallest", smallest, smallest, 8, 1},
                                         RangesCase{"ordinary", 1, 180000, 8, 8},
                                         RangesCase{"negative", -500, -1, 3, 3}),
                         [](const testing::TestParamInfo<RangesCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SqliteReadersTest, KeyRangesSplitTheSpanEvenly)
{
    // 100 keys in 4 parts make 25 each. The outer ends are the integer limits, which the cases
    // above check.
    const std::vector<SqliteReaders::KeyRange> ranges = SqliteReaders::keyRanges({1, 100}, 4);
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0].high, 25);
    EXPECT_EQ(ranges[1].low, 26);
    EXPECT_EQ(ranges[1].high, 50);
    EXPECT_EQ(ranges[2].low, 51);
    EXPECT_EQ(ranges[2].high, 75);
    EXPECT_EQ(ranges[3].low, 76);
}

} // namespace
