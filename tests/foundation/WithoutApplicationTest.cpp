// SPDX-License-Identifier: AGPL-3.0-or-later
// The foundation in a process without an application object, as at the very start of a process and at
// its end: a program of its own, whose main makes none.
#include "foundation/ZqHandToMainThread.h"
#include "support/OwnXdgFolders.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

struct Outcome {
    int delivered = 0;
    int dropped = 0;
    std::thread::id droppedOn;
};

// Hands a result over from a worker thread, which has ended when this returns.
template <typename Guard> Outcome handOverFromAWorker(Guard guard)
{
    Outcome outcome;
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        zqHandToMainThread(
            guard,
            [&](auto &) { ++outcome.delivered; },
            [&] {
                ++outcome.dropped;
                outcome.droppedOn = std::this_thread::get_id();
            });
    });
    thread.join();
    EXPECT_EQ(outcome.droppedOn, worker) << "dropped on the calling thread";
    return outcome;
}

} // namespace

// No call would ever run: the result is not delivered to a receiver that lives, and its drop step
// answers at once, on the calling thread, for a receiver behind a QPointer and a weak reference alike.
TEST(ZqHandToMainThreadWithoutApplicationTest, TheDropRunsAtOnceOnTheCallingThread)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QObject object;
    const auto shared = std::make_shared<int>(1);
    for (const Outcome &outcome :
         {handOverFromAWorker(QPointer<QObject>(&object)), handOverFromAWorker(std::weak_ptr<int>(shared))}) {
        EXPECT_EQ(outcome.delivered, 0);
        EXPECT_EQ(outcome.dropped, 1);
    }
}

int main(int argc, char *argv[])
{
    if (!dkUseOwnXdgFolders())
        return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
