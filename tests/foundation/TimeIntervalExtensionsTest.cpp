// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/TimeIntervalExtensions.h"

#include <gtest/gtest.h>

TEST(TimeIntervalExtensionsTest, SecondsBecomeTheNearestWholeMilliseconds)
{
    struct Case {
        double seconds;
        qint64 milliseconds;
    };

    for (const Case &c : {
             Case{0.0, 0},
             Case{1.0, 1000},
             Case{0.0625, 63},   // a half rounds away from zero
             Case{-0.0625, -63}, // on both sides
             Case{0.0004, 0},
             Case{0.0006, 1},
             Case{-1.2344, -1234},
             Case{1774000000.123, 1774000000123}, // a date of 2026 in seconds since 1970
             Case{-978307200.0, -978307200000},
         }) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(zqMillisecondsFromSeconds(c.seconds), c.milliseconds);
    }
}
