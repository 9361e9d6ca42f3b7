// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqOperation.h"

#include "foundation/ZqMainSync.h"
#include "support/ZqOperationChangeLog.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Runs ZqBlockOperation through starting, cancelling, dependencies, observers and waiting. The
// tests that attach a ZqOperationChangeLog compare it as one exact string, so the order of the
// notifications is part of what they pin down. The last two tests start the operation on a second
// thread and wait for it, once from a worker and once from the main thread. The blocks capture
// locals by reference, so those locals must outlive the run.
TEST(ZqOperationTest, StartRunsMainOnceBetweenExecutingAndFinished)
{
    bool executingDuringMain = false;
    // Starts as true, so the false expected below can only come from the block having run and
    // written it.
    bool finishedDuringMain = true;
    int runs = 0;
    std::shared_ptr<ZqBlockOperation> operation;
    // The block reaches the operation through a reference to the variable declared above. A copy
    // captured here would still be null, and a copy of the filled pointer would make the operation
    // own itself.
    operation = std::make_shared<ZqBlockOperation>([&] {
        ++runs;
        executingDuringMain = operation->isExecuting();
        finishedDuringMain = operation->isFinished();
    });
    ZqOperationChangeLog log;
    log.attach(*operation);
    EXPECT_TRUE(operation->isReady());
    operation->start();
    operation->start(); // refused: an operation runs once
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(executingDuringMain);
    EXPECT_FALSE(finishedDuringMain);
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_TRUE(operation->isFinished());
    // Executing is announced as a pair at the start. At the end the changes interleave: both
    // "will" notices come before both "did" notices. The second start leaves no trace in the log.
    EXPECT_EQ(log.taken(),
              "will isExecuting, did isExecuting, will isExecuting, will isFinished, did isExecuting, did "
              "isFinished");
}

TEST(ZqOperationTest, CancelledOperationFinishesWithoutRunningAndCompletesOnce)
{
    int runs = 0;
    int completions = 0;
    auto operation = std::make_shared<ZqBlockOperation>([&] { ++runs; });
    operation->setCompletionBlock([&] {
        ++completions;
        // Finished is already set when the completion block runs.
        EXPECT_TRUE(operation->isFinished());
    });
    operation->cancel();
    operation->cancel();
    EXPECT_TRUE(operation->isCancelled());
    // Start skips the block of a cancelled operation but still takes it to finished and runs the
    // completion block, once, although cancel was called twice.
    operation->start();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->hasCompletionBlock()); // let go once run: its captures may hold the operation
}

TEST(ZqOperationTest, DependencyHoldsReadinessUntilItFinishes)
{
    auto first = std::make_shared<ZqBlockOperation>([] {});
    auto second = std::make_shared<ZqBlockOperation>([] {});
    second->addDependency(first);
    second->addDependency(first); // listed once
    ZqOperationChangeLog log;
    // Attached after the dependencies are added, so the log holds just the readiness change caused
    // by first finishing.
    log.attach(*second);
    EXPECT_FALSE(second->isReady());
    EXPECT_EQ(second->dependencies().size(), 1u);

    int runs = 0;
    auto refused = std::make_shared<ZqBlockOperation>([&] { ++runs; });
    refused->addDependency(first);
    refused->start(); // not ready: refused, and still startable later
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(refused->isFinished());

    first->start();
    EXPECT_TRUE(second->isReady());
    EXPECT_EQ(log.taken(), "will isReady, did isReady");
    refused->start();
    EXPECT_EQ(runs, 1);
}

TEST(ZqOperationTest, CancelledOperationIsReadyDespiteUnfinishedDependency)
{
    auto blocker = std::make_shared<ZqBlockOperation>([] {});
    auto operation = std::make_shared<ZqBlockOperation>([] {});
    operation->addDependency(blocker);
    ZqOperationChangeLog log;
    log.attach(*operation);
    // The blocker is never started, so readiness comes from the cancellation alone. The
    // isCancelled pair is complete before the isReady pair begins.
    operation->cancel();
    EXPECT_TRUE(operation->isReady());
    EXPECT_EQ(log.taken(), "will isCancelled, did isCancelled, will isReady, did isReady");
}

TEST(ZqOperationTest, SelfDependencyIsRefused)
{
    auto operation = std::make_shared<ZqBlockOperation>([] {});
    // An operation that waited for itself could never become ready.
    operation->addDependency(operation);
    EXPECT_TRUE(operation->dependencies().empty());
    EXPECT_TRUE(operation->isReady());
}

TEST(ZqOperationTest, RemovedDependencyNoLongerHoldsReadiness)
{
    auto blocker = std::make_shared<ZqBlockOperation>([] {});
    auto operation = std::make_shared<ZqBlockOperation>([] {});
    operation->addDependency(blocker);
    operation->removeDependency(blocker);
    EXPECT_TRUE(operation->isReady());
}

TEST(ZqOperationTest, FinishedOperationLetsItsDependenciesGo)
{
    auto first = std::make_shared<ZqBlockOperation>([] {});
    auto second = std::make_shared<ZqBlockOperation>([] {});
    second->addDependency(first);
    std::weak_ptr<ZqOperation> watched = first;
    first->start();
    // Drops the test's own reference, so second's dependency list is what keeps first alive until
    // second has finished.
    first.reset();
    EXPECT_FALSE(watched.expired()); // still needed to decide readiness
    second->start();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(second->dependencies().empty());
}

TEST(ZqOperationTest, RemovedObserverHearsNothing)
{
    auto operation = std::make_shared<ZqBlockOperation>([] {});
    int calls = 0;
    const auto token = operation->addObserver([&](const QString &, ZqOperation::Change) { ++calls; });
    operation->removeObserver(token);
    operation->removeObserver(token + 100); // unknown: nothing happens
    operation->start();
    EXPECT_EQ(calls, 0);
}

TEST(ZqOperationTest, WaitUntilFinishedOnWorkerThreadReturnsAfterCompletion)
{
    std::atomic<bool> completed = false;
    auto operation = std::make_shared<ZqBlockOperation>([] {});
    operation->setCompletionBlock([&] { completed = true; });
    std::atomic<bool> waiterSawCompletion = false;
    // Either thread may get going first, so the wait has to return whether the finish is still to
    // come or already past. The flag is read straight after the wait, which ties the release of
    // the waiter to the completion block having run.
    std::thread waiter([&] {
        operation->waitUntilFinished();
        waiterSawCompletion = completed.load();
    });
    std::thread runner([&] { operation->start(); });
    runner.join();
    waiter.join();
    EXPECT_TRUE(waiterSawCompletion);
}

TEST(ZqOperationTest, MainThreadWaitLetsWorkHopToTheMainThread)
{
    // The work waits for the main thread; a plain blocking wait on the main thread would deadlock here.
    std::atomic<bool> ranOnMain = false;
    auto operation = std::make_shared<ZqBlockOperation>(
        [&] { zqMainSync([&] { ranOnMain = QThread::currentThread() == qApp->thread(); }); });
    std::thread runner([&] { operation->start(); });
    // Must come before the join: the runner cannot end until the main thread has run the block
    // handed to it, and join would not run it.
    operation->waitUntilFinished();
    runner.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(operation->isFinished());
}
