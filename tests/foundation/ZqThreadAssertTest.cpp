// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqThreadAssert.h"

#include "support/BrokenThreadContracts.h"

#include <gtest/gtest.h>

#include <thread>

// Checks zqAssertMainThread on the main thread and on others. A BrokenThreadContracts object in
// scope collects the reports as lines that can be inspected; the death test creates none and so
// meets the default, which aborts.
TEST(ZqThreadAssertTest, HoldsOnTheMainThread)
{
    const BrokenThreadContracts broken;
    zqAssertMainThread();
    EXPECT_TRUE(broken.lines().isEmpty());
}

TEST(ZqThreadAssertTest, FiresOnAnotherThreadNamingTheCaller)
{
    // The skip also returns from the test, so the expectations below do not run where the check is
    // compiled out.
    if constexpr (!zqThreadContractsChecked)
        GTEST_SKIP() << "release builds do not check thread contracts";
    const BrokenThreadContracts broken;
    BrokenThreadContracts::runOnOtherThread([] { zqAssertMainThread(); });
    ASSERT_EQ(broken.lines().size(), 1);
    EXPECT_TRUE(broken.lines().first().contains(u"main thread only"));
    EXPECT_TRUE(broken.lines().first().contains(u"ZqThreadAssertTest.cpp"));
}

TEST(ZqThreadAssertDeathTest, AbortsByDefaultOnAnotherThread)
{
    if constexpr (!zqThreadContractsChecked)
        GTEST_SKIP() << "release builds do not check thread contracts";
    // This style runs the test binary afresh for the child instead of only forking, which suits a
    // statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { zqAssertMainThread(); }).join(), "main thread only");
}
