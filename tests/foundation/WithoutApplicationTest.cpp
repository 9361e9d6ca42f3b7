// SPDX-License-Identifier: AGPL-3.0-or-later
// The foundation in a process without an application object, as at the very start of a process and at
// its end: a program of its own, whose main makes none.
#include "foundation/ZqHandToMainThread.h"
#include "foundation/ZqThreadOwnObject.h"
#include "support/OwnXdgFolders.h"
#include "support/ZqLogRecorder.h"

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

// Script engines need the application object: none is made, the answer is null, and the caller's text is
// logged as an error.
TEST(ZqThreadOwnObjectWithoutApplicationTest, NothingIsMadeAndTheCallersTextIsLogged)
{
    const ZqLogRecorder log;
    int made = 0;
    static int *counter = nullptr;
    counter = &made;
    const auto threadOwn = [] {
        return zqThreadOwnObject<int>(
            [] {
                ++*counter;
                return std::make_unique<int>(1);
            },
            QStringLiteral("#test no engine without the application object"));
    };
    EXPECT_EQ(threadOwn(), nullptr);
    EXPECT_EQ(threadOwn(), nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(log.messages(ZqLogLevel_error, QStringLiteral("#test no engine")).size(), 2);
}

int main(int argc, char *argv[])
{
    if (!dkUseOwnXdgFolders())
        return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
