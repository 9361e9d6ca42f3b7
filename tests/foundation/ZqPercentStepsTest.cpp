// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqPercentSteps.h"

#include <gtest/gtest.h>

// However many items a run reports, one per whole percent gets through: the first, each new percent,
// and the last.
TEST(ZqPercentStepsTest, OneUpdatePerWholePercentGetsThrough)
{
    struct Case {
        qint64 total;
        int steps;
    } const cases[] = {{1, 1}, {3, 3}, {100, 100}, {250, 101}, {100000, 101}};

    for (const Case &test : cases) {
        ZqPercentSteps steps;
        int passed = 0;
        bool lastPassed = false;
        for (qint64 done = 1; done <= test.total; ++done) {
            lastPassed = steps.isNewStep(done, test.total);
            passed += lastPassed ? 1 : 0;
        }
        EXPECT_EQ(passed, test.steps) << test.total;
        EXPECT_TRUE(lastPassed) << "the end is always told: " << test.total;
    }
    ZqPercentSteps none;
    EXPECT_TRUE(none.isNewStep(0, 0));
    EXPECT_FALSE(none.isNewStep(0, 0));
}
