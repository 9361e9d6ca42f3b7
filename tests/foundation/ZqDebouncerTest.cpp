// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDebouncer.h"

#include "foundation/ZqMainSync.h"
#include "support/RunEventLoopFor.h"
#include "support/ZqLogRecorder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Exercises a debouncer for plain actions that are over when they return. Calls come from the
// event loop, from inside a running action and from other threads, and the tests check which
// action survives, how long it waited and on which thread it ran. Timers need the event loop, so
// nothing pending runs until a test spins it. Waits are checked against lower bounds only, since a
// busy machine may fire a timer late.
constexpr double interval = 0.05;
constexpr int intervalMs = 50;
// Qt rounds timers to whole milliseconds and may fire one early; a lower bound needs that slack.
constexpr qint64 atLeastIntervalMs = intervalMs - 2;
constexpr int patienceMs = 30000; // only a broken debouncer gets near it

} // namespace

TEST(ZqDebouncerTest, BurstRunsOnlyTheLastActionOnceAfterTheQuietInterval)
{
    ZqDebouncer debouncer(interval);
    EXPECT_EQ(debouncer.interval(), interval);
    std::vector<int> ran;
    QElapsedTimer sinceLastCall;
    qint64 quietBeforeRun = -1;
    // Ten calls 10 ms apart, each from the event loop as real triggers come.
    int calls = 0;
    QTimer trigger;
    // The default coarse timer may drift by some percent; a precise one keeps the gaps near 10 ms,
    // well under the 50 ms interval.
    trigger.setTimerType(Qt::PreciseTimer);
    QObject::connect(&trigger, &QTimer::timeout, &trigger, [&] {
        // Yields 0 to 9 and is captured by copy. An action that read calls by reference would see
        // 10 at run time, whichever call it came from.
        const int index = calls++;
        debouncer.call([&, index] {
            ran.push_back(index);
            quietBeforeRun = sinceLastCall.elapsed();
        });
        // Restarted at each call, so the action reads the time since the tenth one.
        sinceLastCall.start();
        if (calls == 10)
            trigger.stop();
    });
    trigger.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, patienceMs));
    // If the debouncer had fired in the middle of the burst, the wait would have ended with fewer
    // calls made.
    EXPECT_EQ(calls, 10);
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(ran, std::vector<int>{9});
    EXPECT_GE(quietBeforeRun, atLeastIntervalMs);
}

TEST(ZqDebouncerTest, EachCallRestartsTheWait)
{
    // Calls at 0, 0.3T and 0.6T: only the third runs, one interval after it.
    ZqDebouncer debouncer(interval);
    std::vector<int> ran;
    QElapsedTimer clock;
    qint64 thirdCallAt = -1;
    qint64 ranAt = -1;
    clock.start();
    debouncer.call([&] { ran.push_back(0); });
    // 50 * 3 / 10 is 15 ms and the next shot comes at 30 ms, both inside the running wait. Without
    // restarts the run would come at 50 ms, only about 20 ms after the third call.
    QTimer::singleShot(intervalMs * 3 / 10, Qt::PreciseTimer, qApp, [&] {
        debouncer.call([&] { ran.push_back(1); });
    });
    QTimer::singleShot(intervalMs * 6 / 10, Qt::PreciseTimer, qApp, [&] {
        // Read before call(), so the measured span cannot come out shorter than the wait itself.
        thirdCallAt = clock.elapsed();
        debouncer.call([&] {
            ran.push_back(2);
            ranAt = clock.elapsed();
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, patienceMs));
    runEventLoopFor(3 * intervalMs);
    // Stops on a mismatch, because the two times below mean something only if the third action
    // ran.
    ASSERT_EQ(ran, std::vector<int>{2});
    EXPECT_GE(ranAt - thirdCallAt, atLeastIntervalMs);
}

TEST(ZqDebouncerTest, CancelStopsThePendingRunAndLaterCallsWork)
{
    ZqDebouncer debouncer(interval);
    int cancelledRuns = 0;
    int laterRuns = 0;
    debouncer.call([&] { ++cancelledRuns; });
    debouncer.cancel();
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(cancelledRuns, 0);
    // cancel() drops just the pending action, unlike dispose(), so the same object must accept
    // this call.
    debouncer.call([&] { ++laterRuns; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterRuns > 0; }, patienceMs));
    runEventLoopFor(2 * intervalMs);
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(cancelledRuns, 0);
}

TEST(ZqDebouncerTest, DisposeStopsThePendingRunAndIgnoresLaterCalls)
{
    ZqDebouncer debouncer(interval);
    int runs = 0;
    debouncer.call([&] { ++runs; });
    debouncer.dispose();
    // Both actions share one counter, so a zero covers the call before dispose() as well as this
    // one.
    debouncer.call([&] { ++runs; });
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(runs, 0);
}

TEST(ZqDebouncerTest, CallDuringTheRunWaitsOneIntervalAfterItThenRunsTheNewest)
{
    ZqDebouncer debouncer(interval);
    std::vector<QString> ran;
    QElapsedTimer sinceFirstEnded;
    qint64 waitedAfterFirst = -1;
    debouncer.call([&] {
        ran.push_back(QStringLiteral("first"));
        // From inside the action (the lock is not held) and from another thread: both only store.
        debouncer.call([&] { ran.push_back(QStringLiteral("inner")); });
        std::thread other([&] {
            debouncer.call([&] {
                ran.push_back(QStringLiteral("other"));
                waitedAfterFirst = sinceFirstEnded.elapsed();
            });
        });
        // Joining here works only because call() does not wait for the running action or for the
        // main thread; otherwise both threads would block each other. It also fixes the order:
        // "inner" is stored first, then "other" replaces it.
        other.join();
        // Last step of the action, so the clock starts as the run ends, which is where the new
        // wait begins.
        sinceFirstEnded.start();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 2; }, patienceMs));
    runEventLoopFor(3 * intervalMs);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("other")}));
    EXPECT_GE(waitedAfterFirst, atLeastIntervalMs);
}

TEST(ZqDebouncerTest, CallFromAWorkerThreadRunsOnTheMainThread)
{
    ZqDebouncer debouncer(interval);
    // Atomic, so that a run on a wrong thread would show as a failed check and not as a data race.
    std::atomic<int> runs = 0;
    std::atomic<bool> onMain = false;
    std::thread worker([&] {
        debouncer.call([&] {
            // Set before the counter, since the waiting test reads it as soon as runs is above
            // zero.
            onMain = zqIsMainThread();
            ++runs;
        });
    });
    // The calling thread is gone before the event loop spins, so the pending run cannot depend on
    // it.
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, patienceMs));
    EXPECT_TRUE(onMain);
}

TEST(ZqDebouncerTest, ReleasedDebouncerRunsNothingAndLogsItsEnd)
{
    ZqLogRecorder recorder;
    int runs = 0;
    // Held by pointer to end it at a chosen moment, while the recorder and the counter are still
    // alive.
    auto debouncer = std::make_unique<ZqDebouncer>(interval);
    debouncer->call([&] { ++runs; });
    debouncer.reset();
    runEventLoopFor(3 * intervalMs);
    QStringList ends; // level and function of each line the end left
    for (const ZqLogRecorder::Line &line : recorder.lines()) {
        if (line.message == QStringLiteral("#deinit zqDebouncer"))
            ends << QString::number(line.level) + QLatin1Char(' ') + QString::fromStdString(line.function);
    }
    EXPECT_EQ(runs, 0);
    // A single entry proves that the end was logged exactly once.
    EXPECT_EQ(ends, QStringList{QStringLiteral("127 deinit")});
}
