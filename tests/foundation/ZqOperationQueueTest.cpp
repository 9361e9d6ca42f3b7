// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqOperationQueue.h"

#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <random>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// Exercises operation queues with real threads: order, concurrency limits, suspension,
// cancellation, dependencies, the main queue and destruction. Operations are held at known points
// by a rendezvous, a gate or a promise, so the checks rest on a known state and not on sleeps.
// Operations work on the test's local variables by reference, so a test waits for them to finish,
// or has them cancelled, before those locals go away. Waits on the main thread process events,
// because main-queue operations and hops from workers run there.
constexpr auto deadline = 30s; // only a broken queue gets near it

// Lets a number of operations wait until all of them run at the same time.
class Rendezvous
{
public:
    explicit Rendezvous(int expected)
        : m_expected(expected)
    {
    }

    // True when all expected parties arrived before the deadline.
    bool arriveAndWait()
    {
        // Waiting releases the lock, so the notified parties can take it and check the count
        // again.
        std::unique_lock guard(m_lock);
        ++m_arrived;
        m_changed.notify_all();
        return m_changed.wait_for(guard, deadline, [this] { return m_arrived >= m_expected; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_expected;
    // Never goes back down, so the meeting happens once: with 2 expected, the third arrival finds
    // 3 >= 2 and passes without waiting.
    int m_arrived = 0;
};

// A gate that operations wait at until the test opens it.
class Gate
{
public:
    void wait()
    {
        std::unique_lock guard(m_lock);
        // Gives up after the deadline without reporting it, so a test that never opens the gate
        // fails or ends instead of hanging.
        m_changed.wait_for(guard, deadline, [this] { return m_open; });
    }

    void open()
    {
        {
            // The flag changes under the lock, so a waiter cannot miss it between checking and
            // going to sleep. The notification comes after the lock is released, so woken threads
            // need not wait for it.
            std::lock_guard guard(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

// A second kind of operation beside the plain blocks: the queue must treat every kind alike.
std::shared_ptr<ZqOperation> countingOperation(std::atomic<int> &runs)
{
    // The counter is captured by reference and must outlive the operation.
    return std::make_shared<ZqBlockOperation>([&runs] { ++runs; });
}

} // namespace

TEST(ZqOperationQueueTest, SerialQueueRunsInOrderAdded)
{
    ZqOperationQueue queue(QStringLiteral("serial"));
    queue.setMaxConcurrentOperationCount(1);
    EXPECT_EQ(queue.name(), QStringLiteral("serial"));
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> inside = 0;
    std::atomic<int> overlap = 0;
    for (int i = 0; i < 200; ++i) {
        queue.addOperation([&, i] {
            // The increment returns the count including this operation, so anything above 1 means
            // another one is inside as well.
            if (++inside > 1)
                ++overlap;
            {
                std::lock_guard guard(lock);
                order.push_back(i);
            }
            --inside;
        });
    }
    // Everything the blocks captured may be read without a lock from here on.
    queue.waitUntilAllOperationsAreFinished();
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(overlap, 0);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(ZqOperationQueueTest, RunsUpToTheMaximumAtOnceAndNoMore)
{
    for (int maximum : {2, 3}) {
        SCOPED_TRACE(maximum);
        ZqOperationQueue queue;
        queue.setMaxConcurrentOperationCount(maximum);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), maximum);
        Rendezvous together(maximum);
        std::atomic<int> inside = 0;
        std::atomic<int> most = 0;
        std::atomic<int> metAll = 0;
        // Four times the limit gives the queue enough waiting work to exceed it, for example 8
        // operations for a limit of 2.
        for (int i = 0; i < maximum * 4; ++i) {
            queue.addOperation([&] {
                const int now = ++inside;
                int seen = most.load();
                // Raises the recorded peak without a lock. A failed exchange reloads seen, so the
                // loop ends once this value is stored or another thread has stored one at least as
                // high.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // The first group can only all meet when the queue runs that many at once.
                if (together.arriveAndWait())
                    ++metAll;
                --inside;
            });
        }
        queue.waitUntilAllOperationsAreFinished();
        // Equality checks both sides: the limit was reached and not exceeded.
        EXPECT_EQ(most, maximum);
        EXPECT_EQ(metAll, maximum * 4);
    }
}

TEST(ZqOperationQueueTest, OperationAddedWhileAnotherIsBusyStartsAtOnceBelowTheMaximum)
{
    ZqOperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    Gate gate;
    std::atomic<bool> firstRunning = false;
    auto first = queue.addOperation([&] {
        firstRunning = true;
        gate.wait();
    });
    // Makes sure the first operation occupies its thread before the second one is added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRunning.load(); }, 30000));
    std::promise<void> secondRan;
    queue.addOperation([&] { secondRan.set_value(); });
    // Only a second thread can run it: the first one is held at the gate until this check is over.
    const bool ranMeanwhile = secondRan.get_future().wait_for(deadline) == std::future_status::ready;
    // Must come before the wait below, which cannot end while the first operation is held.
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(ranMeanwhile);
}

TEST(ZqOperationQueueTest, RefusesAnInvalidMaximum)
{
    ZqOperationQueue queue;
    EXPECT_EQ(queue.maxConcurrentOperationCount(), ZqOperationQueue::defaultMaxConcurrentOperationCount);
    // Both values are refused silently and the earlier setting stays.
    for (int count : {0, -2}) {
        queue.setMaxConcurrentOperationCount(count);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), ZqOperationQueue::defaultMaxConcurrentOperationCount);
    }
}

TEST(ZqOperationQueueTest, SuspendedMainQueueStartsNothingUntilResumed)
{
    // This queue is shared by the whole process, so the test has to resume it before it ends.
    ZqOperationQueue &queue = ZqOperationQueue::mainQueue();
    queue.setSuspended(true);
    bool ran = false;
    queue.addOperation([&] { ran = true; });
    // A started main-queue operation is a posted event: flushing them proves none was started.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    // An operation that is held back still counts.
    EXPECT_EQ(queue.operationCount(), 1);
    queue.setSuspended(false);
    // The wait processes events, and so gives the resumed operation its chance to run on this
    // thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 30000));
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(ZqOperationQueueTest, SuspendHoldsBackWaitingOperationsWhileRunningOnesGoOn)
{
    ZqOperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> firstRunning = false;
    std::atomic<bool> secondRan = false;
    auto first = queue.addOperation([&] {
        firstRunning = true;
        gate.wait();
    });
    // With a limit of 1 it has to wait behind the first one, which stands at the gate.
    auto second = queue.addOperation([&] { secondRan = true; });
    // Suspending earlier could hold back the first operation too, and the wait for it below would
    // not end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRunning.load(); }, 30000));
    queue.setSuspended(true);
    EXPECT_TRUE(queue.isSuspended());
    gate.open();
    first->waitUntilFinished();
    // The queue decides whether to start the next one before the first one's wait returns.
    EXPECT_FALSE(second->isExecuting() || second->isFinished());
    // The first operation has left the count; the waiting one remains.
    EXPECT_EQ(queue.operationCount(), 1);
    queue.setSuspended(false);
    second->waitUntilFinished();
    EXPECT_TRUE(secondRan);
}

TEST(ZqOperationQueueTest, CancelAllFinishesEveryOperationWithoutRunningIt)
{
    ZqOperationQueue queue;
    // Keeps all 100 operations waiting, so none can slip through before the cancellation.
    queue.setSuspended(true);
    std::atomic<int> runs = 0;
    std::atomic<int> completions = 0;
    std::vector<std::shared_ptr<ZqOperation>> operations;
    for (int i = 0; i < 100; ++i) {
        std::shared_ptr<ZqOperation> operation;
        if (i % 2)
            operation = countingOperation(runs);
        else
            operation = std::make_shared<ZqBlockOperation>([&] { ++runs; });
        operation->setCompletionBlock([&] { ++completions; });
        operations.push_back(operation);
    }
    // The call has to come back while the queue is still suspended: the next line expects all 100
    // to be counted.
    queue.addOperations(operations, false);
    EXPECT_EQ(queue.operationCount(), 100);
    // Cancelled before the queue is resumed, so nothing can start in between.
    queue.cancelAllOperations();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 0);
    // A completion block runs for a cancelled operation as well, although its work does not.
    EXPECT_EQ(completions, 100);
    for (const auto &operation : operations)
        EXPECT_TRUE(operation->isFinished() && operation->isCancelled());
}

TEST(ZqOperationQueueTest, DependencyAcrossQueuesRunsFirst)
{
    ZqOperationQueue first;
    ZqOperationQueue second;
    first.setSuspended(true);
    std::atomic<bool> dependencyDone = false;
    std::atomic<bool> orderKept = false;
    auto dependency = std::make_shared<ZqBlockOperation>([&] { dependencyDone = true; });
    auto dependent = std::make_shared<ZqBlockOperation>([&] { orderKept = dependencyDone.load(); });
    // Set before the operation is queued, since the second queue is running and could start it at
    // once.
    dependent->addDependency(dependency);
    // Queued while its dependency is in no queue yet and the other queue is suspended, so only the
    // dependency can hold it back.
    second.addOperation(dependent);
    first.addOperation(dependency);
    first.setSuspended(false);
    dependent->waitUntilFinished();
    EXPECT_TRUE(orderKept);
}

TEST(ZqOperationQueueTest, OperationIsAddedOnceAndRunsOnce)
{
    ZqOperationQueue queue;
    ZqOperationQueue other;
    std::atomic<int> runs = 0;
    auto operation = std::make_shared<ZqBlockOperation>([&] { ++runs; });
    // Keeps the operation waiting, so the repeated adds meet one that is queued but not finished.
    queue.setSuspended(true);
    queue.addOperation(operation);
    queue.addOperation(operation);
    // An operation that already belongs to one queue is refused by another, whose count stays 0.
    other.addOperation(operation);
    EXPECT_EQ(queue.operationCount(), 1);
    EXPECT_EQ(other.operationCount(), 0);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    queue.addOperation(operation); // finished: refused
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_EQ(runs, 1);
}

TEST(ZqOperationQueueTest, CurrentQueueIsTheOneRunningTheOperation)
{
    ZqOperationQueue queue;
    // A plain pointer will do, as it is read only after the wait for the operation.
    ZqOperationQueue *seenInside = nullptr;
    queue.addOperation([&] { seenInside = ZqOperationQueue::current(); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(seenInside, &queue);
    // Outside any operation, the main thread counts as being on the main queue.
    EXPECT_EQ(ZqOperationQueue::current(), &ZqOperationQueue::mainQueue());

    bool onMain = false;
    ZqOperationQueue *seenOnMain = nullptr;
    ZqOperationQueue::mainQueue().addOperation([&] {
        onMain = zqIsMainThread();
        seenOnMain = ZqOperationQueue::current();
    });
    // Called on the very thread that must run the operation, so the wait has to serve it instead
    // of just blocking.
    ZqOperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(seenOnMain, &ZqOperationQueue::mainQueue());
    EXPECT_TRUE(ZqOperationQueue::mainQueue().isMainQueue());
}

TEST(ZqOperationQueueTest, MainThreadWaitLetsOperationsHopToTheMainThread)
{
    ZqOperationQueue queue;
    std::atomic<int> hops = 0;
    // Each operation blocks its thread until the main thread has run the inner closure. A wait
    // that did not serve such calls would never end.
    for (int i = 0; i < 20; ++i)
        queue.addOperation([&] { zqMainSync([&] { ++hops; }); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(hops, 20);
}

TEST(ZqOperationQueueTest, DestroyingTheQueueCancelsAndFinishesItsWaitingOperations)
{
    std::atomic<int> runs = 0;
    std::vector<std::shared_ptr<ZqOperation>> operations;
    {
        ZqOperationQueue queue;
        queue.setSuspended(true);
        // The queue is destroyed while suspended at the end of this scope, with all 50 operations
        // still waiting.
        for (int i = 0; i < 50; ++i)
            operations.push_back(queue.addOperation([&] { ++runs; }));
    }
    EXPECT_EQ(runs, 0);
    // Finished although they never ran, so a thread waiting for one of them would be let go.
    for (const auto &operation : operations)
        EXPECT_TRUE(operation->isFinished());
}

TEST(ZqOperationQueueTest, DestroyingTheQueueLeavesARunningOperationAndServesNothingMeanwhile)
{
    std::promise<void> entered;
    std::promise<void> release;
    // A shared future can be copied into the closure, which then has its own handle to wait on.
    std::shared_future<void> released = release.get_future().share();
    // Held by pointer so that the test decides at which moment the queue is destroyed.
    auto queue = std::make_unique<ZqOperationQueue>();
    const std::shared_ptr<ZqOperation> running = queue->addOperation([&entered, released] {
        entered.set_value();
        released.wait_for(deadline); // as an import waits for a download
    });
    // The operation must have started, or the destructor would treat it as a waiting one.
    ASSERT_EQ(entered.get_future().wait_for(deadline), std::future_status::ready);

    // A destructor that waited would have to serve the main thread (user input among it) to end.
    auto context = std::make_unique<QObject>();
    bool served = false;
    // Serves as a probe: it runs only if the destructor processes events on this thread. It then
    // also releases the operation, so a destructor that waits would end and fail the check below
    // instead of hanging.
    QMetaObject::invokeMethod(
        context.get(),
        [&] {
            served = true;
            release.set_value();
        },
        Qt::QueuedConnection);
    queue.reset();
    EXPECT_FALSE(served);
    // The running operation is told to stop but is not waited for; it can finish later, without
    // its queue.
    EXPECT_TRUE(running->isCancelled());
    // Setting a promise twice throws, so this is left out if the probe has done it already.
    if (!served)
        release.set_value();
    // Destroying the context drops the queued call, which would otherwise set the promise a second
    // time.
    context.reset(); // the call was not served: it never runs
    running->waitUntilFinished();
    EXPECT_TRUE(running->isFinished());
    // The queue's threads are let go on the main thread once the operation has left them.
    QCoreApplication::sendPostedEvents();
}

// Many small operations with dependencies between them, some cancelled before they are added and some
// while the queues run: every operation finishes, every completion runs exactly once, no operation starts
// before its dependencies finished, and nothing is left alive afterwards.
TEST(ZqOperationQueueTest, TenThousandOperationsWithDependenciesAndCancellation)
{
    constexpr int count = 10000;
    // The seed is fixed, so every run builds the same dependencies.
    std::mt19937 random(20261221);
    std::atomic<int> runs = 0;
    std::atomic<int> asyncRuns = 0;
    std::atomic<int> completions = 0;
    std::atomic<int> earlyStarts = 0;
    // Sized at once, because atomics cannot be moved when a vector grows.
    std::vector<std::atomic<int>> completedTimes(count);
    // Weak pointers let the test see at the end whether anything still keeps an operation alive.
    std::vector<std::weak_ptr<ZqOperation>> watched;
    // Weak as well, so that this record does not itself keep the dependencies alive.
    std::vector<std::vector<std::weak_ptr<ZqOperation>>> dependenciesOf(count);
    int cancelledBeforeAdd = 0;
    {
        ZqOperationQueue wide(QStringLiteral("wide"));
        wide.setMaxConcurrentOperationCount(4);
        ZqOperationQueue serial(QStringLiteral("serial"));
        serial.setMaxConcurrentOperationCount(1);
        std::vector<std::shared_ptr<ZqOperation>> operations;
        operations.reserve(count);
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<ZqOperation> operation;
            // Takes 9, 19, 29 and so on, which makes 1000 of the 10000 operations.
            if (i % 10 == 9) {
                operation = countingOperation(asyncRuns);
            } else {
                auto block = std::make_shared<ZqBlockOperation>([&, i] {
                    ++runs;
                    for (const auto &dependency : dependenciesOf[i]) {
                        // The lock cannot come back empty here: the operations vector owns them
                        // all until the queues have finished.
                        if (!dependency.lock()->isFinished())
                            ++earlyStarts;
                    }
                    // Cancelling the odd one from inside the run reaches operations of both queues.
                    if (i % 97 == 0) {
                        // Operation 97, for example, cancels 98 to 101. Of these 99 is on the
                        // serial queue and the others on the wide one.
                        for (int j = i + 1; j < std::min(count, i + 5); ++j) {
                            if (auto later = watched.size() > size_t(j) ? watched[j].lock() : nullptr)
                                later->cancel();
                        }
                    }
                });
                operation = block;
            }
            const int dependencyCount = int(random() % 3);
            // Only lower indexes are picked, so the dependencies cannot form a cycle. The first
            // operation has none, which also avoids a modulo by zero.
            for (int k = 0; k < dependencyCount && i > 0; ++k)
                operation->addDependency(operations[random() % i]);
            // Read back from the operation, so the check inside the block uses the dependencies it
            // really holds.
            for (const auto &dependency : operation->dependencies())
                dependenciesOf[i].push_back(dependency);
            operation->setCompletionBlock([&, i] {
                ++completions;
                ++completedTimes[i];
            });
            // Hits 0, 13, 26 up to 9997, which is 770 operations cancelled before they are added.
            if (i % 13 == 0) {
                operation->cancel();
                ++cancelledBeforeAdd;
            }
            operations.push_back(operation);
        }
        // Filled before the queues get anything to run, so the blocks can read the vector without
        // a lock.
        for (const auto &operation : operations)
            watched.push_back(operation);
        // Both queues stay suspended until all operations are added, so that the runs start from
        // the complete set.
        wide.setSuspended(true);
        serial.setSuspended(true);
        // Every third operation goes to the serial queue, so many dependencies cross from one
        // queue to the other.
        for (int i = 0; i < count; ++i)
            (i % 3 == 0 ? serial : wide).addOperation(operations[i]);
        wide.setSuspended(false);
        serial.setSuspended(false);
        // Both queues must be running by now: operations here may depend on ones in the serial
        // queue, which is waited for second.
        wide.waitUntilAllOperationsAreFinished();
        serial.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(wide.operationCount(), 0);
        EXPECT_EQ(serial.operationCount(), 0);
        int finished = 0;
        for (const auto &operation : operations)
            finished += operation->isFinished() ? 1 : 0;
        EXPECT_EQ(finished, count);
    }
    EXPECT_EQ(completions, count);
    // The total alone would not notice one completion running twice and another not at all.
    EXPECT_TRUE(std::all_of(completedTimes.begin(), completedTimes.end(), [](const auto &times) {
        return times.load() == 1;
    }));
    EXPECT_EQ(earlyStarts, 0);
    // An upper bound only, here 10000 - 770 = 9230, since the blocks cancel further operations
    // while running and how many they catch in time varies.
    EXPECT_LE(runs + asyncRuns, count - cancelledBeforeAdd);
    // Makes sure that cancellation did not swallow most of the work and leave the other checks
    // with little to prove.
    EXPECT_GT(runs + asyncRuns, count / 2);
    // An asynchronous operation's task lets its operation go just after finishing it.
    zqWorkerPool()->waitForDone();
    EXPECT_TRUE(std::all_of(watched.begin(), watched.end(), [](const auto &operation) {
        return operation.expired();
    }));
}

TEST(ZqOperationQueueTest, CountObserversHearEveryChangeInOrder)
{
    ZqOperationQueue queue;
    // Holds the operations back, so the count first climbs to 20 without any finishing in between.
    queue.setSuspended(true);
    queue.setMaxConcurrentOperationCount(4);
    std::mutex lock;
    std::vector<int> counts;
    const auto token = queue.addOperationCountObserver([&](int count) {
        std::lock_guard guard(lock);
        counts.push_back(count);
    });
    for (int i = 0; i < 20; ++i)
        queue.addOperation([] {});
    queue.setSuspended(false);
    // The lock is taken anew for each poll and released in between, so the observer can add its
    // values.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::lock_guard guard(lock);
        return counts.size() >= 40;
    }));
    // Twenty adds report 1 to 20 and twenty finishes report 19 to 0, which makes the 40 values
    // awaited above. The order must hold although four operations may run at once.
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back(i);
    for (int i = 19; i >= 0; --i)
        expected.push_back(i);
    {
        // Released at the end of this block, because the same mutex is locked again further down.
        std::lock_guard guard(lock);
        EXPECT_EQ(counts, expected);
    }

    queue.removeOperationCountObserver(token);
    queue.addOperation([] {});
    queue.waitUntilAllOperationsAreFinished();
    // Gives a report still queued for this thread the chance to arrive before the size is checked.
    QCoreApplication::processEvents();
    std::lock_guard guard(lock);
    EXPECT_EQ(counts.size(), expected.size()) << "a removed observer hears nothing";
}
