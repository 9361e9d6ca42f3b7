// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ContextQueue.h"

#include "ContextTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(ContextQueueTest, PerformAndWaitIsReentrantOnOneChain)
{
    ContextQueue queue(ContextQueue::Kind::privateQueue);
    int depth = 0;
    queue.performAndWait([&] {
        EXPECT_TRUE(queue.isCurrent());
        queue.performAndWait([&] { depth = 2; });
    });
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(ContextQueueTest, AsynchronousBlocksRunOneAfterAnotherInOrder)
{
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    {
        ContextQueue queue(ContextQueue::Kind::privateQueue);
        for (int i = 0; i < 50; ++i)
            queue.perform([&, i] {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                order.push_back(i);
                running.fetch_sub(1);
            });
    } // the destructor runs what is queued
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_FALSE(overlapped);
}

TEST(ContextQueueTest, OtherChainsWaitForTheHolder)
{
    ContextQueue queue(ContextQueue::Kind::privateQueue);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                queue.performAndWait([&] {
                    const int now = ++inside;
                    most = std::max(most.load(), now);
                    --inside;
                });
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(most, 1);
}

TEST(ContextQueueTest, FailuresOfAHopReachTheCaller)
{
    ContextQueue main(ContextQueue::Kind::main);
    std::atomic<bool> caught{false};
    std::atomic<bool> done{false};
    std::thread thread([&] {
        try {
            main.performAndWait([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error &) {
            caught = true;
        }
        done = true;
    });
    const bool finished = waitUntil([&] { return done.load(); });
    if (!finished) {
        thread.detach();
        FAIL() << "the hop never ran";
    }
    thread.join();
    EXPECT_TRUE(caught);
}

// Waits without serving the main thread's events, so that the hops sent to it gather.
void waitUnserved(const std::function<bool()> &condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A main queue takes in the child saves waiting for it ahead of the other hops, in the order they came,
// except those of the chains left to their turn; these and the other hops run in their turn afterwards.
TEST(ContextQueueTest, WaitingChildSavesRunAheadOfOtherHopsExceptThoseOfTheChainsLeft)
{
    struct Caller {
        const char *name;
        bool childSave;
        bool left;
    };

    ContextQueue main(ContextQueue::Kind::main);
    std::vector<std::string> ran; // main thread only
    std::atomic<ContextQueue::Chain> leftChain{nullptr};
    std::vector<std::thread> threads;
    for (const Caller caller : {Caller{"plain", false, false},
                                Caller{"first save", true, false},
                                Caller{"left save", true, true},
                                Caller{"second save", true, false}}) {
        threads.emplace_back([&main, &ran, &leftChain, caller] {
            if (caller.left)
                leftChain = ContextQueue::callingChain();
            const std::function<void()> block = [&ran, caller] { ran.emplace_back(caller.name); };
            if (caller.childSave)
                main.performChildSaveAndWait(block);
            else
                main.performAndWait(block);
        });
        // One at a time, so that they wait in this order.
        const int sent = static_cast<int>(threads.size());
        waitUnserved([sent] { return ContextQueue::waitingHopsForTesting() == sent; });
    }
    ASSERT_EQ(ContextQueue::waitingHopsForTesting(), 4);
    EXPECT_EQ(main.runWaitingChildSaves({leftChain.load()}), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first save", "second save"}));
    EXPECT_EQ(main.runWaitingChildSaves({leftChain.load()}), 0) << "each runs once";
    EXPECT_TRUE(waitUntil([&] { return ran.size() == 4; }));
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"first save", "second save", "plain", "left save"}));
}

// The main thread waits for a private queue whose holder waits for the main thread: the main thread
// runs the holder's hop while it waits, so both finish.
TEST(ContextQueueTest, MainThreadWaitingForAQueueRunsTheHoldersHops)
{
    ContextQueue::setWaitLimitForTesting(std::chrono::seconds(3));

    struct Unlimited {
        ~Unlimited() { ContextQueue::setWaitLimitForTesting({}); }
    } unlimited;

    ContextQueue main(ContextQueue::Kind::main);
    ContextQueue child(ContextQueue::Kind::privateQueue);
    std::atomic<bool> holding{false};
    std::atomic<bool> hopped{false};
    std::thread holder([&] {
        child.performAndWait([&] {
            holding = true;
            main.performAndWait([&] { hopped = true; });
        });
    });
    while (!holding)
        std::this_thread::yield();
    bool ranAfter = false;
    try {
        child.performAndWait([&] { ranAfter = hopped.load(); });
    } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
    }
    holder.join();
    EXPECT_TRUE(ranAfter);
}

} // namespace
