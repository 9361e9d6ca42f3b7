// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AppRESTHandler.h"

#include "FakeRESTTask.h"
#include "support/ZqLogRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Waits up to ten seconds for the first call on the task and returns false if none comes. qWaitFor
// keeps the event loop running meanwhile, so calls delivered through it can arrive.
bool waitForCalls(const FakeRESTTask &task)
{
    return QTest::qWaitFor([&] { return !task.calls().empty(); }, 10000);
}

// Holds a route until the test lets it go, so that a request can be stopped while its handler runs.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    // Both flags are read and written only under the lock. Neither is ever set back, so a gate
    // serves for one opening.
    bool entered = false;
    bool open = false;

    // Called from the route. It reports the entry first and then blocks; the predicate lets it
    // pass at once if release() came earlier.
    void enterAndWait()
    {
        std::unique_lock guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }

    // Blocks the calling thread without running its event loop, so the route has to run on another
    // thread. Gives up after ten seconds, so a route that never starts fails the test instead of
    // hanging it.
    bool waitEntered()
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [this] { return entered; });
    }

    void release()
    {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
};

} // namespace

TEST(AppRESTHandlerTest, RequestReachesTheRouteOfItsKeyWithQueryAndBody)
{
    AppRESTHandler handler;
    // Guards the text the route writes and the test reads, as the two may be on different threads.
    std::mutex lock;
    QString seen;
    // The key is the method, an underscore and the path; the query is not part of it, so
    // "/export?format=csv" is still found under "POST_/export".
    handler.handler()[u"POST_/export"_s] = [&](const std::shared_ptr<AppRESTOperation> &operation) {
        {
            std::lock_guard guard(lock);
            seen = operation->query().value(u"format"_s) + u' ' + QString::fromUtf8(*operation->body());
        }
        operation->sendJSONAnswer(ZqJsonValue::Object{{u"success"_s, true}}, 201);
    };
    auto task =
        std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/export?format=csv"_s), u"POST"_s, "[1]");
    handler.start(task);
    ASSERT_TRUE(waitForCalls(*task));
    // A complete answer shows up as three calls on the task, so the checks wait for all of them
    // and not just the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->calls().size() == 3; }, 10000));
    EXPECT_EQ(task->status(), 201);
    std::lock_guard guard(lock);
    EXPECT_EQ(seen, u"csv [1]"_s);
}

TEST(AppRESTHandlerTest, FailedRequestFailsWithItsTextAndLogsItsKey)
{
    struct Case {
        const char *name;
        const char *url;
        const char *failure;
        const char *warning;
    };

    for (const Case &c : {Case{"UnknownRoute",
                               "app-rest://localhost/nobody",
                               "de.quellard.error 404 Fail",
                               "Unknown handler: GET_/nobody"},
                          Case{"ThrowingRoute",
                               "app-rest://localhost/env",
                               "de.quellard.error 404 no library",
                               "Failed while executing work for GET_/env"}}) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        AppRESTHandler handler;
        // Registered in both cases, but only the second asks for it; "/nobody" finds no route. The
        // text of the thrown exception ends up in the failure, whereas an unknown route gets plain
        // "Fail".
        handler.handler()[u"GET_/env"_s] = [](const std::shared_ptr<AppRESTOperation> &) {
            throw std::runtime_error("no library");
        };
        auto task = std::make_shared<FakeRESTTask>(QUrl(QString::fromLatin1(c.url)));
        handler.start(task);
        ASSERT_TRUE(waitForCalls(*task));
        EXPECT_EQ(task->failure(), QString::fromLatin1(c.failure));
        EXPECT_TRUE(log.messages(ZqLogLevel_warning).contains(QString::fromLatin1(c.warning)));
    }
}

TEST(AppRESTHandlerTest, BodyIsNeverLoggedOnlyItsSize)
{
    // Made before the handler, so it also records what the handler logs early on.
    ZqLogRecorder log;
    AppRESTHandler handler;
    handler.handler()[u"POST_/notes"_s] = [](const std::shared_ptr<AppRESTOperation> &operation) {
        operation->respond({});
    };
    // Both the body and the query carry text that must stay out of the log. The body "secret note"
    // is 11 bytes long, the size expected in the log line.
    auto task =
        std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/notes?iban=DE02120300000000202051"_s),
                                       u"POST"_s,
                                       "secret note");
    handler.start(task);
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->calls().size() == 3; }, 10000));
    const QString all = log.messages().join(u'\n');
    EXPECT_FALSE(all.contains(u"secret"_s));
    EXPECT_FALSE(all.contains(u"DE02"_s));
    EXPECT_TRUE(all.contains(u"POST /notes (11 bytes)"_s));
}

TEST(AppRESTHandlerTest, RequestStoppedWhileItsRouteRunsGetsNoAnswer)
{
    AppRESTHandler handler;
    Gate gate;
    handler.handler()[u"GET_/slow"_s] = [&](const std::shared_ptr<AppRESTOperation> &operation) {
        gate.enterAndWait();
        operation->respond("{}");
    };
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/slow"_s));
    handler.start(task);
    ASSERT_TRUE(gate.waitEntered());
    // The gate fixes the order: the route has entered but cannot answer yet, so the stop surely
    // comes before respond().
    handler.stop(task.get());
    gate.release();
    QTest::qWait(0);
    // The queue lets the operation go only once its route has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.use_count() == 1; }, 10000));
    // By now the test holds the only reference to the task, so no late call can follow this check.
    EXPECT_TRUE(task->calls().empty());
}

TEST(AppRESTHandlerTest, RequestAnsweredLaterIsStillStoppable)
{
    AppRESTHandler handler;
    std::mutex lock;
    // Keeps the operation alive after its route has returned, so that it can be answered later.
    std::shared_ptr<AppRESTOperation> kept;
    handler.handler()[u"GET_/later"_s] = [&](const std::shared_ptr<AppRESTOperation> &operation) {
        std::lock_guard guard(lock);
        kept = operation;
    };
    auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/later"_s));
    handler.start(task);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard guard(lock);
            return kept != nullptr;
        },
        10000));
    // The route has already returned without answering, yet the stop must still reach its
    // operation: the respond() below may leave no call on the task.
    handler.stop(task.get());
    std::lock_guard guard(lock);
    kept->respond("{}");
    EXPECT_TRUE(task->calls().empty());
}

TEST(AppRESTHandlerTest, RequestsInFlightRunTheirRoutesAtTheSameTime)
{
    AppRESTHandler handler;
    // Atomic because the two routes may raise it from different threads.
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    Gate gate;
    handler.handler()[u"GET_/both"_s] = [&](const std::shared_ptr<AppRESTOperation> &operation) {
        if (++inside == 2) {
            overlapped = true;
            // Must come before the lock is taken below: release() locks the same mutex, which a
            // thread cannot lock twice.
            gate.release();
        }
        std::unique_lock guard(gate.lock);
        gate.changed.wait_for(guard, std::chrono::seconds(10), [&] { return gate.open; });
        // Let go before answering, so the other route can take the lock again when it wakes up.
        guard.unlock();
        operation->respond("{}");
    };
    auto first = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/both"_s));
    auto second = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/both"_s));
    handler.start(first);
    handler.start(second);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return first->calls().size() == 3 && second->calls().size() == 3; }, 20000));
    EXPECT_TRUE(overlapped);
}
