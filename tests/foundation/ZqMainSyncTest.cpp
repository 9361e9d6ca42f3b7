// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Checks that a closure handed to the main thread has run, and its result is available, when the
// call returns. On the main thread it runs inline. From a worker it needs the main thread to serve
// events, so the tests run an event loop or drain the pool while the workers wait.
TEST(ZqMainSyncTest, RunsInlineOnTheMainThread)
{
    bool ran = false;
    const int result = zqMainSync([&] {
        ran = true;
        return 7;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, 7);
}

TEST(ZqMainSyncTest, HopsFromAWorkerAndReturnsTheResult)
{
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> answer = false;
    std::atomic<bool> done = false;
    QEventLoop loop;
    std::thread worker([&] {
        answer = zqMainSync([&] {
            ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            return true;
        });
        done = true;
        // Posted to the loop's own thread, after the result is stored.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Ends the loop after 10 seconds if the worker never posts its quit.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(answer);
}

TEST(ZqMainSyncTest, VoidClosureHasFinishedWhenTheCallReturns)
{
    std::atomic<int> value = 0;
    std::atomic<bool> seenAfterReturn = false;
    QEventLoop loop;
    std::thread worker([&] {
        zqMainSyncAssumed([&] { value = 42; });
        // Read straight after the call: a hop that did not wait could still see 0 here.
        seenAfterReturn = value == 42;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_TRUE(seenAfterReturn);
}

TEST(ZqMainSyncTest, DrainingThePoolServesWorkersWaitingForTheMainThread)
{
    std::atomic<int> served = 0;
    for (int i = 0; i < 4; ++i)
        zqWorkerPool()->start([&served] { zqMainSync([&served] { ++served; }); });
    // A plain waitForDone() here would never return: the workers wait for this thread.
    zqDrainWorkerPoolServingMainThread();
    EXPECT_EQ(served, 4);
    // Draining covers the workers' end too, not just their closures.
    EXPECT_EQ(zqWorkerPool()->activeThreadCount(), 0);
}
