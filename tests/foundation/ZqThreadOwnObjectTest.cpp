// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqThreadOwnObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// Counts how often it is made, and notes the thread it is destroyed on.
struct Counted {
    static inline std::atomic<int> made = 0;
    static inline std::thread::id destroyedOn;

    Counted() { ++made; }

    ~Counted() { destroyedOn = std::this_thread::get_id(); }
};

Counted *threadOwn()
{
    return zqThreadOwnObject<Counted>([] { return std::make_unique<Counted>(); }, QStringLiteral("none"));
}

} // namespace

// Made once per thread, at its first call; another thread gets one of its own, destroyed when that thread
// ends, on that thread.
TEST(ZqThreadOwnObjectTest, EachThreadHasItsOwnMadeOnceAndDestroyedWithIt)
{
    Counted *mine = threadOwn();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(threadOwn(), mine);
    EXPECT_EQ(Counted::made, 1);

    Counted *theirs = nullptr;
    Counted *theirsAgain = nullptr;
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        theirs = threadOwn();
        theirsAgain = threadOwn();
    });
    thread.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirsAgain, theirs);
    EXPECT_EQ(Counted::made, 2);
    EXPECT_EQ(Counted::destroyedOn, worker);
    EXPECT_EQ(threadOwn(), mine);
}
