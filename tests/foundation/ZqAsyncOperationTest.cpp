// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAsyncOperation.h"

#include "foundation/ZqMainSync.h"
#include "foundation/ZqOperationQueue.h"
#include "support/ZqOperationChangeLog.h"

#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>

namespace
{

using namespace std::chrono_literals;

// Generous: a sanitizer build on a busy machine is slow, and only a broken operation ever reaches it.
constexpr auto deadline = 30s;

// Takes ZqAsyncOperation through its states and checks the change notices, cancelling and lifetime
// that go with them. BodyOperation supplies the work as a function that mainAsync calls with the
// operation itself. That work runs on a thread of the worker pool, so the tests exchange data with
// it through atomics, promises or a flag under a lock, and bound their waits for signals by the
// deadline. The change log gives the will and did notices as one text, which makes their order
// part of the check.
class BodyOperation : public ZqAsyncOperation
{
public:
    explicit BodyOperation(std::function<void(BodyOperation &)> body)
        : m_body(std::move(body))
    {
    }

    bool taskCancelled() const { return isTaskCancelled(); }

    std::atomic<int> runs = 0;

protected:
    void mainAsync() override
    {
        // Counted before the body is looked at, so an operation with a null body does nothing but
        // still shows whether its work was started.
        ++runs;
        if (m_body)
            m_body(*this);
    }

private:
    std::function<void(BodyOperation &)> m_body;
};

struct StateCase {
    ZqAsyncOperation::State state;
    const char *raw;
    const char *keyPath;
};

} // namespace

TEST(ZqAsyncOperationTest, StatesHaveTheirTextsAndKeyPaths)
{
    using State = ZqAsyncOperation::State;
    for (const StateCase &c : {StateCase{State::ready, "ready", "isReady"},
                               StateCase{State::executing, "executing", "isExecuting"},
                               StateCase{State::finished, "finished", "isFinished"}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ZqAsyncOperation::rawValue(c.state), QLatin1String(c.raw));
        EXPECT_EQ(ZqAsyncOperation::keyPath(c.state), QLatin1String(c.keyPath));
        EXPECT_EQ(ZqAsyncOperation::stateFromRawValue(QLatin1String(c.raw)), c.state);
    }
    // Near misses: the match is exact in case and spacing, and a key path is not a state text.
    // "cancelled" is refused because cancelling is kept apart from the state.
    for (const char *text : {"Ready", "", "finished ", "isReady", "cancelled"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ZqAsyncOperation::stateFromRawValue(QLatin1String(text)).has_value());
    }
}

TEST(ZqAsyncOperationTest, CancelledBeforeQueuedGoesStraightToFinished)
{
    auto operation = std::make_shared<BodyOperation>(nullptr);
    ZqOperationChangeLog log;
    // Cancelled before the log is attached, so the text checked below holds the state change made
    // by the queue and no notice sent by cancel itself.
    operation->cancel();
    log.attach(*operation);
    ZqOperationQueue queue;
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(operation->runs, 0);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->executionTask());
    // ready to finished, with no executing in between
    EXPECT_EQ(log.taken(), "will isFinished, will isReady, did isFinished, did isReady");
}

TEST(ZqAsyncOperationTest, NotReadyWithUnfinishedDependencyNorWhileExecuting)
{
    auto blocker = std::make_shared<ZqBlockOperation>([] {});
    std::promise<bool> readyInside;
    auto operation =
        std::make_shared<BodyOperation>([&](BodyOperation &self) { readyInside.set_value(self.isReady()); });
    operation->addDependency(blocker);
    // state() still says ready, while isReady() also asks whether the dependencies have finished,
    // so the two differ here.
    EXPECT_EQ(operation->state(), ZqAsyncOperation::State::ready);
    EXPECT_FALSE(operation->isReady());
    // The block operation is finished by the time start() returns, so the dependent operation is
    // ready at once and no wait is needed.
    blocker->start();
    EXPECT_TRUE(operation->isReady());
    operation->start();
    auto inside = readyInside.get_future();
    // Waiting with a limit turns a body that never runs into a failed test and not a hang.
    ASSERT_EQ(inside.wait_for(deadline), std::future_status::ready);
    EXPECT_FALSE(inside.get());
    operation->waitUntilFinished();
}

TEST(ZqAsyncOperationTest, ExecutingDuringWorkAndFinishedWithoutTaskAfter)
{
    // Each flag starts with the opposite of its expected value, so a body that never ran could not
    // pass the checks.
    std::atomic<bool> executing = false;
    std::atomic<bool> finished = true;
    std::atomic<bool> hadTask = false;
    auto operation = std::make_shared<BodyOperation>([&](BodyOperation &self) {
        executing = self.isExecuting();
        finished = self.isFinished();
        hadTask = self.executionTask() != nullptr;
    });
    EXPECT_TRUE(operation->isAsynchronous());
    ZqOperationChangeLog log;
    log.attach(*operation);
    operation->start();
    operation->waitUntilFinished();
    EXPECT_EQ(operation->runs, 1);
    EXPECT_TRUE(executing);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(hadTask);
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->executionTask());
    // Both keys of every change: observers of "isExecuting" see it become false at the end.
    EXPECT_EQ(log.taken(),
              "will isExecuting, will isReady, did isExecuting, did isReady, will isFinished, will "
              "isExecuting, did isFinished, did isExecuting");
}

TEST(ZqAsyncOperationTest, SettingTheSameStateSendsBothPairsForOneKey)
{
    auto operation = std::make_shared<BodyOperation>(nullptr);
    ZqOperationChangeLog log;
    log.attach(*operation);
    // The old and the new key are both isReady, and an unchanged state takes no shortcut. Each key
    // gets its own pair, hence two wills followed by two dids.
    operation->setState(ZqAsyncOperation::State::ready);
    EXPECT_EQ(log.taken(), "will isReady, will isReady, did isReady, did isReady");
}

TEST(ZqAsyncOperationTest, CancelWhileRunningCancelsTheTaskAndFinishesWhenWorkReturns)
{
    std::promise<void> started;
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::atomic<bool> sawCancel = false;
    // The body reports that it has started and then waits for `released`. This holds the operation
    // in the executing state while the test cancels it, and the body reads the cancel flag just
    // after its release.
    auto operation = std::make_shared<BodyOperation>([&](BodyOperation &self) {
        started.set_value();
        std::unique_lock guard(lock);
        changed.wait_for(guard, deadline, [&] { return released; });
        sawCancel = self.taskCancelled();
    });
    operation->start();
    ASSERT_EQ(started.get_future().wait_for(deadline), std::future_status::ready);
    // Fetched while the body is held, because executionTask() gives null once the operation has
    // finished.
    auto task = operation->executionTask();
    ASSERT_TRUE(task);
    operation->cancel();
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(task->isCancelled());
    EXPECT_TRUE(operation->isExecuting()); // cancelling does not change the state
    EXPECT_FALSE(operation->isFinished());
    {
        // The flag changes under the lock, so the body cannot miss the wake-up between testing the
        // flag and going to sleep.
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    operation->waitUntilFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(operation->isFinished());
}

TEST(ZqAsyncOperationTest, SecondStartIsRefused)
{
    auto operation = std::make_shared<BodyOperation>(nullptr);
    operation->start();
    operation->waitUntilFinished();
    // Starting a finished operation is ignored: the work does not run again and the state stays
    // finished.
    operation->start();
    EXPECT_EQ(operation->runs, 1);
    EXPECT_TRUE(operation->isFinished());
}

TEST(ZqAsyncOperationTest, TaskDoesNotKeepAReleasedOperationAlive)
{
    // One pool thread, held by a blocker, so that the task can only run after the operation is gone.
    QThreadPool *pool = zqWorkerPool();
    const int threads = pool->maxThreadCount();
    // Work left over from earlier tests has to end first, so that the one remaining thread is free
    // for the blocker.
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    pool->start([&] {
        std::unique_lock guard(lock);
        changed.wait_for(guard, deadline, [&] { return open; });
    });
    std::atomic<int> runs = 0;
    auto operation = std::make_shared<BodyOperation>([&](BodyOperation &) { ++runs; });
    std::weak_ptr<ZqOperation> watched = operation;
    operation->start();
    // The last strong reference goes while the task still waits behind the blocker. A task that
    // held a shared pointer would keep `watched` from expiring.
    operation.reset();
    EXPECT_TRUE(watched.expired());
    {
        std::lock_guard guard(lock);
        open = true;
    }
    changed.notify_all();
    // Lets the queued task have its turn before `runs` is read. The count is then 0 because the
    // operation was gone, and not because the task had yet to run.
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(runs, 0);
}

TEST(ZqAsyncOperationDeathTest, MissingWorkStopsTheProcess)
{
    // This style starts the test program afresh for the child process. A plain fork copies just
    // the calling thread, which is risky when pool threads from earlier tests exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto operation = std::make_shared<ZqAsyncOperation>();
            operation->start();
            operation->waitUntilFinished();
        },
        "Subclasses must implement `mainAsync`.");
    // main() stops the process by itself, without any start() before it.
    EXPECT_DEATH(ZqAsyncOperation().main(), "You must not override `main`");
}
