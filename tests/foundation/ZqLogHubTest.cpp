// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogHub.h"

#include "foundation/ZqLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Exercises a log hub with handlers that keep the lines they receive. A line goes from send()
// through the hub's log() into the recording handler, which stores level and message under its own
// lock for the test to read back as a copy. Registration, removal, order, changes made during
// delivery and concurrent logging are checked on local hubs. The two logger tests at the end go
// through the global logger, one of them using the shared hub and so having to unregister its
// handler.
struct Line {
    ZqLogLevel level;
    QString message;
};

// Records what it receives; safe to call from several threads.
class RecordingHandler : public ZqLogHandler
{
public:
    // The order vector belongs to the test and must outlive the handler's use. Several handlers
    // may append to the same one, but each holds just its own lock, so such a vector is meant for
    // lines sent from one thread.
    explicit RecordingHandler(QString name = {}, std::vector<QString> *order = nullptr)
        : m_name(std::move(name))
        , m_order(order)
    {
    }

    void log(ZqLogLevel level,
             const char *,
             const char *,
             int,
             const std::optional<QString> &,
             const QString &message,
             const QVariant &) override
    {
        std::lock_guard guard(m_lock);
        m_lines.push_back({level, message});
        if (m_order)
            m_order->push_back(m_name);
        // Called with m_lock held, and the mutex is not recursive, so the callback must not call
        // lines() on this same handler. Calling back into the hub is what the tests use it for.
        if (onLog)
            onLog();
    }

    void flush() override { ++flushes; }

    std::vector<Line> lines() const
    {
        // Returns a copy made under the lock, so the caller can go through it while other threads
        // still log.
        std::lock_guard guard(m_lock);
        return m_lines;
    }

    // Set it before the handler joins a hub, since log() reads it without any guard on the
    // assignment.
    std::function<void()> onLog;
    std::atomic<int> flushes = 0;

private:
    QString m_name;
    std::vector<QString> *m_order;
    mutable std::mutex m_lock;
    std::vector<Line> m_lines;
};

void send(ZqLogHub &hub, ZqLogLevel level, const QString &message)
{
    hub.log(level, __FILE__, "send", __LINE__, std::nullopt, message, {});
}

} // namespace

TEST(ZqLogHubTest, AddsEachHandlerObjectOnce)
{
    ZqLogHub hub;
    auto first = std::make_shared<RecordingHandler>();
    auto second = std::make_shared<RecordingHandler>();
    hub.addHandler(first);
    // The second add of the same object is ignored, so three calls leave two handlers, and the
    // line below reaches the first one once, not twice.
    hub.addHandler(first);
    hub.addHandler(second);
    EXPECT_EQ(hub.handlers()->size(), 2u);

    send(hub, ZqLogLevel_info, QStringLiteral("#test once"));
    EXPECT_EQ(first->lines().size(), 1u);
    EXPECT_EQ(second->lines().size(), 1u);
}

TEST(ZqLogHubTest, RemovingUnknownOrTwiceChangesNothing)
{
    ZqLogHub hub;
    auto kept = std::make_shared<RecordingHandler>();
    auto stranger = std::make_shared<RecordingHandler>();
    hub.addHandler(kept);
    hub.removeHandler(stranger.get());
    EXPECT_EQ(hub.handlers()->size(), 1u);
    hub.removeHandler(kept.get());
    hub.removeHandler(kept.get());
    EXPECT_TRUE(hub.handlers()->empty());

    // With no handler left, logging and flushing must simply do nothing; the removed handler sees
    // neither.
    send(hub, ZqLogLevel_error, QStringLiteral("#test nobody listens"));
    hub.flush();
    EXPECT_TRUE(kept->lines().empty());
    EXPECT_EQ(kept->flushes, 0);
}

TEST(ZqLogHubTest, DeliversInRegistrationOrderAndNeverFilters)
{
    ZqLogHub hub;
    std::vector<QString> order;
    auto a = std::make_shared<RecordingHandler>(QStringLiteral("a"), &order);
    auto b = std::make_shared<RecordingHandler>(QStringLiteral("b"), &order);
    hub.addHandler(a);
    hub.addHandler(b);
    // Even the two extreme values go through as ordinary levels. Three lines for two handlers give
    // six entries, "a" before "b" for each line.
    for (const ZqLogLevel level : {ZqLogLevel_off, ZqLogLevel_debug, ZqLogLevel_all})
        send(hub, level, QStringLiteral("#test level"));
    hub.flush();

    EXPECT_EQ(order,
              (std::vector<QString>{QStringLiteral("a"),
                                    QStringLiteral("b"),
                                    QStringLiteral("a"),
                                    QStringLiteral("b"),
                                    QStringLiteral("a"),
                                    QStringLiteral("b")}));
    // The size is asserted first because the indexing below would be undefined on a shorter
    // vector.
    ASSERT_EQ(a->lines().size(), 3u);
    EXPECT_EQ(a->lines()[0].level, ZqLogLevel_off);
    EXPECT_EQ(a->lines()[2].level, ZqLogLevel_all);
    EXPECT_EQ(a->flushes, 1);
    EXPECT_EQ(b->flushes, 1);
}

TEST(ZqLogHubTest, HandlerRemovingItselfFinishesTheCurrentLine)
{
    ZqLogHub hub;
    auto leaving = std::make_shared<RecordingHandler>();
    auto staying = std::make_shared<RecordingHandler>();
    // The callback is stored in the handler itself, so it captures a raw pointer; a shared pointer
    // would make the handler own itself and never be freed.
    leaving->onLog = [&hub, raw = leaving.get()] { hub.removeHandler(raw); };
    hub.addHandler(leaving);
    hub.addHandler(staying);

    send(hub, ZqLogLevel_info, QStringLiteral("#test first"));
    send(hub, ZqLogLevel_info, QStringLiteral("#test second"));

    // The first handler is gone by the second line, and its removal in mid-delivery must not make
    // the hub skip the handler after it.
    EXPECT_EQ(leaving->lines().size(), 1u);
    EXPECT_EQ(staying->lines().size(), 2u);
}

TEST(ZqLogHubTest, HandlerAddingAnotherDuringALineDoesNotDeadlock)
{
    ZqLogHub hub;
    auto late = std::make_shared<RecordingHandler>();
    auto adder = std::make_shared<RecordingHandler>();
    // Runs on both lines, but the second add finds the handler already registered and changes
    // nothing.
    adder->onLog = [&hub, late] { hub.addHandler(late); };
    hub.addHandler(adder);

    send(hub, ZqLogLevel_info, QStringLiteral("#test first"));
    send(hub, ZqLogLevel_info, QStringLiteral("#test second"));

    EXPECT_EQ(adder->lines().size(), 2u);
    EXPECT_EQ(late->lines().size(), 1u); // not in the snapshot of the first line
}

TEST(ZqLogHubTest, EightThreadsLogWhileHandlersComeAndGo)
{
    ZqLogHub hub;
    auto counted = std::make_shared<RecordingHandler>();
    hub.addHandler(counted);
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 2000;
    std::atomic<bool> stop = false;

    // Keeps changing the handler list while the loggers run, so deliveries overlap with adds and
    // removals.
    std::thread churn([&] {
        while (!stop) {
            auto passing = std::make_shared<RecordingHandler>();
            hub.addHandler(passing);
            hub.removeHandler(passing.get());
        }
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < threadCount; ++t) {
        loggers.emplace_back([&hub, t] {
            for (int i = 0; i < linesPerThread; ++i)
                send(hub, ZqLogLevel_debug, QStringLiteral("#test %1/%2").arg(t).arg(i));
        });
    }
    // The loggers are joined before stop is set, so the list keeps changing until the last line is
    // sent. The churn thread loops until it sees the flag and can be joined only after that.
    for (auto &thread : loggers)
        thread.join();
    stop = true;
    churn.join();

    // The handler that stayed registered must have all 8 * 2000 = 16000 lines, none lost or
    // doubled.
    EXPECT_EQ(counted->lines().size(), static_cast<size_t>(threadCount * linesPerThread));
}

TEST(ZqLoggerTest, GlobalLoggerReachesHandlersOfTheSharedHub)
{
    auto handler = std::make_shared<RecordingHandler>();
    ZqLogHub::shared().addHandler(handler);
    zqLogUserWarn(QStringLiteral("#test for the user"));
    zqLogDebug(QStringLiteral("#test verbose"));
    // The shared hub outlives this test, so a handler left in it would go on receiving the lines
    // of later tests.
    ZqLogHub::shared().removeHandler(handler.get());

    ASSERT_EQ(handler->lines().size(), 2u);
    EXPECT_EQ(handler->lines()[0].level, ZqLogLevel_userWarn);
    EXPECT_EQ(handler->lines()[1].level, ZqLogLevel_debug);
    EXPECT_EQ(handler->lines()[0].message, QStringLiteral("#test for the user"));
}

TEST(ZqLoggerTest, DevAssertEvaluatesNothing)
{
    bool evaluated = false;
    // The condition would return false, so a true result together with the untouched flag shows
    // that neither closure was called.
    const bool result = zqLog().devAssert(
        [&] {
            evaluated = true;
            return false;
        },
        [&] {
            evaluated = true;
            return QStringLiteral("message");
        },
        __FILE__,
        __LINE__);
    EXPECT_TRUE(result);
    EXPECT_FALSE(evaluated);
}
