// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqCoreDataManager.h"

#include "CoreDataTestSupport.h"
#include "ModelTestSupport.h"
#include "foundation/ZqThrowException.h"
#include "model/TagSchema.h"
#include "model/ZqCoreDataError.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Checks how the Core Data manager runs a body: on the main thread directly in the main context
// with a save to the store, on another thread in a private child whose save stops at the main
// context. It also covers errors, closing, the counter of running bodies and the wait for them.
// The threaded tests hold a body with atomic flags, entered first and release later, so that the
// main thread can act while it runs. Meanwhile the main thread keeps its event loop turning,
// because the child's save into the main context depends on it.
class ZqCoreDataManagerTest : public ModelFixture
{
protected:
    // Takes the context out of the base fixture's main, which is empty from then on, so the tests
    // here use m_moc. The manager is built from m_moc, which therefore has to be declared before
    // it.
    ZqCoreDataManagerTest()
        : m_moc(std::move(main))
        , m_manager(m_moc)
    {
    }

    // Counts in the store, not in a context, so an object that has been inserted but not saved
    // that far does not show.
    std::int64_t storedTags() const { return store->count({QString::fromLatin1(TagSchema::entityName)}); }

    // Runs the event loop until the condition holds or ten seconds passed; false on time-out.
    static bool spinUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asks once more, so a condition that came true during the last turn counts even if the
        // deadline has passed by then.
        return condition();
    }

    std::shared_ptr<ManagedObjectContext> m_moc;
    ZqCoreDataManager m_manager;
    ZqLogRecorder m_log;
};

// No changes left in the context and one tag in the store show together that the save went all the
// way through before the call returned.
TEST_F(ZqCoreDataManagerTest, OnTheMainThreadTheBodyRunsInTheMainContextAndReachesTheStore)
{
    const QString uid = m_manager.performDirectAndWait([&](ManagedObjectContext &context) {
        EXPECT_EQ(&context, m_moc.get());
        return TagSchema(context.insertObject(QString::fromLatin1(TagSchema::entityName))).uid();
    });
    EXPECT_EQ(uid.size(), 26);
    EXPECT_EQ(storedTags(), 1);
    EXPECT_FALSE(m_moc->hasChanges());
    EXPECT_EQ(m_manager.atomicCounter(), 0);
}

TEST_F(ZqCoreDataManagerTest, BodyThatChangesNothingStillReturnsItsValue)
{
    EXPECT_EQ(m_manager.performDirectAndWait([](ManagedObjectContext &) { return 42; }), 42);
    int calls = 0;
    m_manager.performDirectAndWait([&](ManagedObjectContext &) { ++calls; }); // a body without a value
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m_moc->hasChanges());
    EXPECT_TRUE(m_log.messages(ZqLogLevel_warning).isEmpty());
}

// The refusal comes before the body starts, and the counter is back at 0 afterwards, so a refused
// call cannot hold up waitUntilIdle().
TEST_F(ZqCoreDataManagerTest, ClosedManagerThrowsWithoutRunningTheBody)
{
    EXPECT_FALSE(m_manager.closed());
    m_manager.close();
    EXPECT_TRUE(m_manager.closed());
    bool ran = false;
    try {
        m_manager.performDirectAndWait([&](ManagedObjectContext &) { ran = true; });
        FAIL() << "a closed manager ran a body";
    } catch (const ZqCoreDataError &error) {
        EXPECT_EQ(error.errorCase(), ZqCoreDataError::Case::managerClosed);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(m_manager.atomicCounter(), 0);
    EXPECT_TRUE(m_log.lines().empty()) << "refusing at once is not logged";
}

// The body's own exception and a failed save both reach the caller with their type, log one
// warning each and bring the counter back to 0. A counter left at 1 would keep waitUntilIdle()
// waiting.
TEST_F(ZqCoreDataManagerTest, ErrorsOfTheBodyAndTheSaveAreLoggedAndPassedOn)
{
    EXPECT_THROW(m_manager.performDirectAndWait(
                     [](ManagedObjectContext &) -> int { throw std::runtime_error("the body gave up"); }),
                 std::runtime_error);
    EXPECT_EQ(m_manager.atomicCounter(), 0);

    // The store now rejects inserts, so the next body itself succeeds and the error arises in the
    // save after it.
    refuseInserts(store->path());
    EXPECT_THROW(m_manager.performDirectAndWait([](ManagedObjectContext &context) {
        context.insertObject(QString::fromLatin1(TagSchema::entityName));
    }),
                 ZqThrowException);
    EXPECT_EQ(m_manager.atomicCounter(), 0);

    const QStringList lines = m_log.messages(ZqLogLevel_warning, u"CoreData operation failed: "_s);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(u"the body gave up"_s));
    EXPECT_TRUE(lines[1].contains(u"refused"_s));
}

TEST_F(ZqCoreDataManagerTest, OffTheMainThreadTheBodyRunsInAPrivateChildThatSavesIntoTheMainContext)
{
    std::atomic<bool> done = false;
    // Plain pointers suffice: the worker writes them and the main thread reads them after join(),
    // which orders the two. They are only compared, never followed, since the child context may be
    // gone by then.
    ManagedObjectContext *working = nullptr;
    ManagedObjectContext *workingParent = nullptr;
    std::thread worker([&] {
        m_manager.performDirectAndWait([&](ManagedObjectContext &context) {
            working = &context;
            workingParent = context.parentContext();
            context.insertObject(QString::fromLatin1(TagSchema::entityName));
        });
        done = true;
    });
    // Joining right away would stop the main event loop while the child's save needs it, and both
    // threads would wait for each other.
    const bool finished = spinUntil([&] { return done.load(); });
    if (!finished) {
        worker.detach(); // still blocked: leave it, the test has failed
        FAIL() << "the body did not finish";
    }
    worker.join();
    EXPECT_NE(working, m_moc.get());
    EXPECT_EQ(workingParent, m_moc.get());
    EXPECT_TRUE(m_moc->hasChanges()) << "the child's save reaches the main context";
    EXPECT_EQ(storedTags(), 0) << "and not the store";
}

TEST_F(ZqCoreDataManagerTest, ClosingWaitsForRunningBodiesAndRefusesNewOnes)
{
    std::atomic<bool> entered = false;
    std::atomic<bool> release = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        m_manager.performDirectAndWait([&](ManagedObjectContext &context) {
            entered = true;
            while (!release) // held until the main thread has closed the manager
                std::this_thread::yield();
            context.insertObject(QString::fromLatin1(TagSchema::entityName));
        });
        done = true;
    });
    if (!spinUntil([&] { return entered.load(); })) {
        release = true;
        worker.detach();
        FAIL() << "the body did not start";
    }
    // The body is known to be inside and is held there, so the count is exactly 1.
    EXPECT_EQ(m_manager.atomicCounter(), 1);
    // Returns although a body is still running: close() only turns new bodies away, and the
    // waiting is left to waitUntilIdle().
    m_manager.close();
    bool ran = false;
    EXPECT_THROW(m_manager.performDirectAndWait([&](ManagedObjectContext &) { ran = true; }),
                 ZqCoreDataError);
    EXPECT_FALSE(ran);

    // The running body saves into the main context once released; waiting must keep serving that.
    QTimer::singleShot(0, m_moc.get(), [&] { release = true; });
    // The zero timer can fire only while this call turns the event loop, so the body is released
    // from within the wait. A wait that merely blocked the main thread would never end.
    m_manager.waitUntilIdle();
    EXPECT_EQ(m_manager.atomicCounter(), 0);
    EXPECT_TRUE(m_moc->hasChanges()) << "the running body finished its work";
    // The counter can reach 0 before the worker has returned from its call, so events are served
    // until done is set and only then is the thread joined.
    spinUntil([&] { return done.load(); });
    worker.join();
}

// Here the wait runs on a thread other than the main one. It must not return while the count is 1,
// and must wake up once the body has ended.
TEST_F(ZqCoreDataManagerTest, WaitOnAnotherThreadEndsWithTheLastBody)
{
    std::atomic<bool> entered = false;
    std::atomic<bool> release = false;
    std::atomic<bool> waited = false;
    std::thread worker([&] {
        m_manager.performDirectAndWait([&](ManagedObjectContext &) {
            entered = true;
            while (!release)
                std::this_thread::yield();
        });
    });
    if (!spinUntil([&] { return entered.load(); })) {
        release = true;
        worker.detach();
        FAIL() << "the body did not start";
    }
    std::thread waiter([&] {
        m_manager.waitUntilIdle();
        waited = true;
    });
    // A moment in which a waiter that does not wait would return.
    const QDeadlineTimer moment(200);
    while (!waited && !moment.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(waited.load()) << "the body still runs";
    release = true;
    // Spins instead of joining at once, so the main thread can still serve the worker and the
    // waiter while they finish.
    const bool woken = spinUntil([&] { return waited.load(); });
    worker.join();
    waiter.join();
    EXPECT_TRUE(woken);
    EXPECT_EQ(m_manager.atomicCounter(), 0);
}

} // namespace
