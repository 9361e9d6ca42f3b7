// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDebouncerAsync.h"

#include "support/RunEventLoopFor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// Exercises a debouncer whose actions receive a done callback and count as running until they call
// it. Actions append names to a vector local to the test, and the checks read it either straight
// after a call, to prove synchronous work, or after spinning the event loop, to prove what a timer
// did or did not run. Vectors, flags and stored callbacks are captured by reference, so each has
// to outlive the runs that use it.
constexpr double interval = 0.05;
constexpr int intervalMs = 50;
constexpr qint64 atLeastIntervalMs = intervalMs - 2; // timers are whole milliseconds
constexpr int patienceMs = 30000;

// An action that records its name and finishes at once.
ZqDebouncerAsync::Action recording(std::vector<QString> &ran, const char *name)
{
    // Only the pointer to the name is captured, so the text must outlive the action; string
    // literals do.
    return [&ran, name](const ZqDebouncerAsync::Done &done) {
        ran.push_back(QLatin1String(name));
        done();
    };
}

} // namespace

TEST(ZqDebouncerAsyncTest, BurstRunsOnlyTheLastAction)
{
    ZqDebouncerAsync debouncer(interval);
    std::vector<QString> ran;
    debouncer.call(recording(ran, "a"));
    debouncer.call(recording(ran, "b"));
    debouncer.call(recording(ran, "c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, patienceMs));
    // The wait above ends at the first entry, so another 150 ms give a wrongly kept "a" or "b"
    // time to show up.
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("c")});
}

TEST(ZqDebouncerAsyncTest, CallNowRunsAtOnceAndDropsThePendingWait)
{
    ZqDebouncerAsync debouncer(interval);
    std::vector<QString> ran;
    bool finished = false;
    debouncer.call(recording(ran, "pending"));
    debouncer.callNow(recording(ran, "now"), [&] { finished = true; });
    // No event loop has run yet, so the action and its completion must both have happened inside
    // callNow().
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("now")});
    EXPECT_TRUE(finished);
    // The pending call was due after 50 ms; had callNow() left its timer alive, "pending" would
    // appear within these 150 ms.
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("now")});
}

TEST(ZqDebouncerAsyncTest, DisposedDebouncerRunsNothing)
{
    ZqDebouncerAsync debouncer(interval);
    std::vector<QString> ran;
    debouncer.call(recording(ran, "pending"));
    debouncer.dispose();
    bool finished = false;
    debouncer.call(recording(ran, "later"));
    debouncer.callNow(recording(ran, "now"), [&] { finished = true; });
    EXPECT_TRUE(finished); // the firing is over at once: it had nothing to run
    runEventLoopFor(3 * intervalMs);
    EXPECT_TRUE(ran.empty());
}

TEST(ZqDebouncerAsyncTest, CallWhileTheActionRunsWaitsOneIntervalAfterItsEnd)
{
    ZqDebouncerAsync debouncer(interval);
    std::vector<QString> ran;
    ZqDebouncerAsync::Done finishFirst;
    QElapsedTimer sinceFirstEnded;
    qint64 waited = -1;
    debouncer.callNow([&](const ZqDebouncerAsync::Done &done) {
        ran.push_back(QStringLiteral("first"));
        finishFirst = done; // still running until done() is called
    });
    // Both calls arrive while the first action is still open. The second replaces this one, so
    // "stale" must not run.
    debouncer.call(recording(ran, "stale"));
    debouncer.call([&](const ZqDebouncerAsync::Done &done) {
        ran.push_back(QStringLiteral("newest"));
        waited = sinceFirstEnded.elapsed();
        done();
    });
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("first")}); // no wait while the first one runs
    // Started before finishFirst(), because the wait begins when done() is called and the reading
    // must cover all of it.
    sinceFirstEnded.start();
    finishFirst();
    finishFirst(); // a second done() changes nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 2; }, patienceMs));
    runEventLoopFor(2 * intervalMs);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("newest")}));
    EXPECT_GE(waited, atLeastIntervalMs);
}

TEST(ZqDebouncerAsyncTest, CallNowMayInterleaveWithASuspendedAction)
{
    ZqDebouncerAsync debouncer(interval);
    std::vector<QString> ran;
    ZqDebouncerAsync::Done finishFirst;
    bool secondFinished = false;
    debouncer.callNow([&](const ZqDebouncerAsync::Done &done) {
        ran.push_back(QStringLiteral("first"));
        finishFirst = done;
    });
    // The first action has not called done(), yet this firing does not queue behind it.
    debouncer.callNow(recording(ran, "second"), [&] { secondFinished = true; });
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(secondFinished);
    finishFirst();
}

TEST(ZqDebouncerAsyncTest, ReleasedOwnerRunsNothingPending)
{
    // Lives outside the inner scope, so a run after the debouncer's end would land in a live
    // vector and fail the check.
    std::vector<QString> ran;
    {
        ZqDebouncerAsync debouncer(interval);
        debouncer.call(recording(ran, "pending"));
    }
    runEventLoopFor(3 * intervalMs);
    EXPECT_TRUE(ran.empty());
}
