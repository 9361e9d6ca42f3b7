// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqLoadingStatus.h"

#include "foundation/ZqLocalizedString.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Steps a ZqLoadingStatus through time with a clock the tests set, and compares its message with
// the localized text for an expected count. Increments are counted at once, but the message
// changes only when a refresh is due and the event loop has run, so each check of a refreshed
// message comes after processEvents(). The thread test relies on the same order: it joins its
// workers first and handles events afterwards.
QString countText(qint64 count)
{
    return zqLocalizedFormat(QStringLiteral("overlay.loading.transactions"), {QVariant::fromValue(count)});
}

// A status whose clock the test moves.
struct ClockedStatus {
    // Atomic because the thread test moves it from four threads while the status reads it. It is
    // declared before the status so that it is initialized before the clock function can be
    // called.
    std::atomic<double> time{1000};
    ZqLoadingStatus status{[this] { return time.load(); }};
};

TEST(ZqLoadingStatusTest, RefreshesAtMostEveryHalfSecondWithTheCountAtRefreshTime)
{
    ClockedStatus clocked;
    ZqLoadingStatus &status = clocked.status;
    status.reset();
    // Attached after reset(), so a signal from the reset itself is not counted.
    QSignalSpy changed(&status, &ZqLoadingStatus::messageChanged);

    for (int i = 0; i < 5; ++i)
        status.incrementTransactions(); // all within 0.5 s of the reset
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(status.message(), zqLocalized(QStringLiteral("overlay.loading")));

    // 1000.5 - 1000 is 0.5, so this sixth increment asks for a refresh. The two at 1000.7 raise
    // the count to 8 before the event loop runs, and the message shows 8, not 6.
    clocked.time = 1000.5; // exactly the interval counts as due
    status.incrementTransactions();
    clocked.time = 1000.7;
    status.incrementTransactions(); // counted, no second refresh
    status.incrementTransactions();
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(status.message(), countText(8)); // read when the refresh runs
    EXPECT_EQ(status.transactionCount(), 8);
    EXPECT_DOUBLE_EQ(status.lastUpdateTime(), 1000.5);

    // The interval runs from the last refresh at 1000.5, not from the reset, so 1001.0 is due
    // again.
    clocked.time = 1001.0;
    status.incrementTransactions();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(status.message(), countText(9));
}

TEST(ZqLoadingStatusTest, ResetStartsCountingAgain)
{
    ClockedStatus clocked;
    ZqLoadingStatus &status = clocked.status;
    status.incrementTransactions();
    clocked.time = 2000;
    status.reset();
    EXPECT_EQ(status.transactionCount(), 0);
    EXPECT_DOUBLE_EQ(status.lastUpdateTime(), 2000);
    EXPECT_EQ(status.message(), zqLocalized(QStringLiteral("overlay.loading")));
}

TEST(ZqLoadingStatusTest, CountsFromSeveralThreadsWithoutLosingOne)
{
    ClockedStatus clocked;
    ZqLoadingStatus &status = clocked.status;
    status.reset();
    // Joined as std::threads, which the thread sanitizer sees end, unlike a QThread's wait.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&clocked] {
            for (int i = 0; i < 5000; ++i) {
                // A separate load and store, so threads may overwrite each other's step. That is
                // harmless here, since only the transaction count has to be exact.
                clocked.time = clocked.time + 0.001;
                clocked.status.incrementTransactions();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // The main thread has handled no events since the threads began, so the pending refresh runs
    // after the last of the 4 * 5000 increments and reads 20000.
    QCoreApplication::processEvents();
    EXPECT_EQ(status.transactionCount(), 20000);
    EXPECT_EQ(status.message(), countText(20000));
}

TEST(ZqLoadingStatusTest, SharedStatusStartsWithTheLoadingText)
{
    EXPECT_EQ(&ZqLoadingStatus::shared(), &ZqLoadingStatus::shared());
    EXPECT_FALSE(ZqLoadingStatus::shared().message().isEmpty());
}

} // namespace
