// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqAssetLoadingTracker.h"

#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{

// Drives the asset loading tracker through download, arrival, time-out and provider errors without
// a network or long waits. The fixture hands the tracker a fake provider, whose status and
// failures are plain fields, and a fake clock that moves only through advance(). A test sets those
// fields, calls checkAndStartDownload(), then plays the outside world with fileEvent() or
// advance() and reads the state, signals and log. Fake watches and timers report their own
// destruction, so a test can see that the tracker let go of them. The last test runs the Qt clock
// on a real event loop instead.
const QString asset = QStringLiteral("asset:///0c5d0c5d0c5d0c5d0c5d0c5d0c/0/a.pdf?t=application/pdf&s=3&d=x");

// A cloud service under the test's control: statuses per file, watches fired by hand.
class FakeProvider : public ZqCloudProvider
{
public:
    // Its lifetime is its registration: the constructor adds it to the owner's list and the
    // destructor takes it out, so an empty watchers list proves that the watch was destroyed. The
    // raw owner pointer requires the provider to outlive it.
    struct FakeWatch : Watch {
        FakeWatch(FakeProvider *owner, std::function<void()> changed)
            : owner(owner)
        {
            owner->watchers.push_back(this);
            // The parameter hides the member of the same name, so without this-> the move would go
            // back into the parameter and the field would stay empty.
            this->changed = std::move(changed);
        }

        ~FakeWatch() override { std::erase(owner->watchers, this); }

        FakeProvider *owner;
        std::function<void()> changed;
    };

    std::optional<DownloadStatus> downloadStatus(const QUrl &) const override
    {
        // The text of the exception matters: two tests look for it in the log, after different
        // prefixes.
        if (statusFails)
            throw std::runtime_error("no such file");
        return status;
    }

    bool isDownloading(const QUrl &) const override { return downloading; }

    void startDownloading(const QUrl &) override
    {
        // Throws before the counter and the flag change, so a failed start leaves no trace of a
        // request.
        if (startFails)
            throw std::runtime_error("offline");
        ++downloadRequests;
        downloading = true;
    }

    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()> changed) override
    {
        // A null watch stands for a file that cannot be observed; it is an answer, not an error.
        if (watchFails)
            return nullptr;
        return std::make_unique<FakeWatch>(this, std::move(changed));
    }

    void fileEvent()
    {
        // The loop runs over a copy, because a callback can end the download and destroy its
        // watch, which erases it from watchers and would invalidate the iterators.
        const std::vector<FakeWatch *> current = watchers;
        for (FakeWatch *watch : current)
            watch->changed();
    }

    // Starts as not downloaded, so a test gets a download without setting anything.
    std::optional<DownloadStatus> status = DownloadStatus::notDownloaded;
    // Set by startDownloading() and not cleared by the fake, so a retry after a time-out meets a
    // provider that still reports a running download.
    bool downloading = false;
    bool statusFails = false;
    bool startFails = false;
    bool watchFails = false;
    int downloadRequests = 0;
    std::vector<FakeWatch *> watchers;
};

// Time that moves only when the test says so.
class FakeClock : public ZqLoadingClock
{
public:
    // The alive flag is shared with the timer handed out, so the clock knows whether that timer
    // still exists without pointing to it. Entries stay in the list for good; a false flag takes
    // them out of play.
    struct Entry {
        std::chrono::milliseconds deadline;
        std::function<void()> fire;
        std::shared_ptr<bool> alive;
    };

    struct FakeTimer : Timer {
        explicit FakeTimer(std::shared_ptr<bool> alive)
            : alive(std::move(alive))
        {
        }

        // Destroying the timer is how it is cancelled: advance() then skips its entry and
        // liveTimers() no longer counts it.
        ~FakeTimer() override { *alive = false; }

        std::shared_ptr<bool> alive;
    };

    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds interval, std::function<void()> fire) override
    {
        auto alive = std::make_shared<bool>(true);
        // The deadline is absolute. A 30 s timer made when now is 30000 ms is due at 60000 ms, so
        // a retry after a time-out gets its full time.
        entries.push_back({now + interval, std::move(fire), alive});
        return std::make_unique<FakeTimer>(alive);
    }

    void advance(std::chrono::milliseconds step)
    {
        now += step;
        // Works on a copy, since a handler may call singleShot(), and its push_back could move the
        // vector under the loop. The copies share the alive flags, so a timer cancelled by an
        // earlier handler in the same pass is still skipped. A timer added by a handler is first
        // looked at in the next advance().
        const std::vector<Entry> due = entries;
        for (const Entry &entry : due) {
            // The bound is inclusive: a 30000 ms timer is quiet at 29999 and fires at 30000. The
            // flag is cleared before the handler runs, so no entry fires twice.
            if (*entry.alive && entry.deadline <= now) {
                *entry.alive = false;
                entry.fire();
            }
        }
    }

    int liveTimers() const
    {
        int count = 0;
        for (const Entry &entry : entries)
            count += *entry.alive ? 1 : 0;
        return count;
    }

    std::chrono::milliseconds now{0};
    std::vector<Entry> entries;
};

class ZqAssetLoadingTrackerTest : public testing::Test
{
protected:
    std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Must stay below provider and clock: members are built in this order and destroyed in
    // reverse, so the fakes exist before the tracker and are still there while it is torn down.
    ZqAssetLoadingTracker tracker{provider, clock};
    QUrl file = QUrl::fromLocalFile(QStringLiteral("/srv/library/assets/c/1/0.dat"));
};

using namespace std::chrono_literals;

} // namespace

// Numbers just outside the range, 3 and -1, give an empty optional instead of falling back to some
// state.
TEST(ZqAssetLoadingStateTest, RawValues)
{
    EXPECT_EQ(zqAssetLoadingStateFromRaw(0), ZqAssetLoadingState::ready);
    EXPECT_EQ(zqAssetLoadingStateFromRaw(1), ZqAssetLoadingState::downloading);
    EXPECT_EQ(zqAssetLoadingStateFromRaw(2), ZqAssetLoadingState::failed);
    EXPECT_FALSE(zqAssetLoadingStateFromRaw(3));
    EXPECT_FALSE(zqAssetLoadingStateFromRaw(-1));
}

// False tells the caller to read the file now, both for an empty status and for a current one.
// state() answers ready even for an asset without an entry, so only hasState() shows that nothing
// was recorded.
TEST_F(ZqAssetLoadingTrackerTest, LocalFilesAreReadAtOnce)
{
    for (std::optional<ZqCloudProvider::DownloadStatus> status :
         {std::optional<ZqCloudProvider::DownloadStatus>(),
          std::optional(ZqCloudProvider::DownloadStatus::current)}) {
        provider->status = status;
        EXPECT_FALSE(tracker.checkAndStartDownload(file, asset));
    }
    EXPECT_FALSE(tracker.hasState(asset));
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::ready);
    EXPECT_EQ(provider->downloadRequests, 0);

    ZqAssetLoadingTracker local(std::make_shared<ZqLocalCloudProvider>(), clock);
    EXPECT_FALSE(local.checkAndStartDownload(file, asset));
}

TEST_F(ZqAssetLoadingTrackerTest, MissingFileStartsADownloadAndWaits)
{
    ZqLogRecorder recorder;
    QSignalSpy changes(&tracker, &ZqAssetLoadingTracker::stateChanged);
    EXPECT_TRUE(tracker.checkAndStartDownload(file, asset));
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(provider->downloadRequests, 1);
    EXPECT_TRUE(tracker.isWatching(asset));
    EXPECT_EQ(clock->liveTimers(), 1);
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Asset needs iCloud download: ") + asset));
    EXPECT_TRUE(recorder.messages().contains(
        QStringLiteral("Started iCloud download for: /srv/library/assets/c/1/0.dat")));

    // Asked again while the download runs: no second request, one watch and one timer.
    EXPECT_TRUE(tracker.checkAndStartDownload(file, asset));
    EXPECT_EQ(provider->downloadRequests, 1);
    EXPECT_EQ(provider->watchers.size(), 1u);
    EXPECT_EQ(clock->liveTimers(), 1);
}

TEST_F(ZqAssetLoadingTrackerTest, ArrivalEndsTheDownload)
{
    QSignalSpy arrived(&tracker, &ZqAssetLoadingTracker::assetDidArrive);
    ASSERT_TRUE(tracker.checkAndStartDownload(file, asset));
    provider->fileEvent(); // still a placeholder: nothing happens
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
    EXPECT_EQ(arrived.count(), 0);

    // The event carries no status of its own; the tracker asks the provider again, so the status
    // has to change before the event fires.
    provider->status = ZqCloudProvider::DownloadStatus::current;
    provider->fileEvent();
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::ready);
    EXPECT_EQ(arrived.count(), 1);
    EXPECT_FALSE(tracker.isWatching(asset));
    EXPECT_TRUE(provider->watchers.empty());
    clock->advance(60s); // the time-out went with the watch
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::ready);
}

// The time-out also drops the watch, so the tracker takes the asset up again only through another
// checkAndStartDownload().
TEST_F(ZqAssetLoadingTrackerTest, NoArrivalWithin30SecondsFailsAndRetryStartsOver)
{
    ZqLogRecorder recorder;
    ASSERT_TRUE(tracker.checkAndStartDownload(file, asset));
    clock->advance(29999ms);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
    clock->advance(1ms);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::failed);
    EXPECT_FALSE(tracker.isWatching(asset));
    EXPECT_TRUE(provider->watchers.empty());
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("iCloud download timeout for asset: ") + asset));

    ASSERT_TRUE(tracker.checkAndStartDownload(file, asset));
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
    clock->advance(29s);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading); // a new 30 seconds
    // Changes the status without a file event, so the tracker can learn of the arrival only by
    // asking the provider in the next call.
    provider->status = ZqCloudProvider::DownloadStatus::current;
    EXPECT_FALSE(tracker.checkAndStartDownload(file, asset)); // arrived meanwhile: read it now
    tracker.loadSucceeded(asset);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::ready);
}

// The time-out comes with the watch. If none can be opened, no timer ends the wait: after 120 s,
// four times the limit, the asset still counts as downloading.
TEST_F(ZqAssetLoadingTrackerTest, WithoutAWatchThereIsNoTimeout)
{
    provider->watchFails = true;
    ZqLogRecorder recorder;
    ASSERT_TRUE(tracker.checkAndStartDownload(file, asset));
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral(
        "Could not open file descriptor for iCloud monitoring: /srv/library/assets/c/1/0.dat")));
    clock->advance(120s);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
}

TEST_F(ZqAssetLoadingTrackerTest, ProviderErrorsCountAsLocal)
{
    ZqLogRecorder recorder;
    provider->statusFails = true;
    EXPECT_FALSE(tracker.checkAndStartDownload(file, asset));
    // The status check works again, so the second call gets past it and fails in
    // startDownloading() instead. Each of the two failures is logged once.
    provider->statusFails = false;
    provider->startFails = true;
    EXPECT_FALSE(tracker.checkAndStartDownload(file, asset));
    EXPECT_FALSE(tracker.hasState(asset));
    EXPECT_FALSE(tracker.isWatching(asset));
    EXPECT_EQ(recorder.messages().count(
                  QStringLiteral("Not an iCloud file or error checking status: no such file")),
              1);
    EXPECT_EQ(
        recorder.messages().count(QStringLiteral("Not an iCloud file or error checking status: offline")),
        1);
}

// The same exception before a download means a local file; during one it must not end the wait, so
// watch and state stay.
TEST_F(ZqAssetLoadingTrackerTest, FailedStatusCheckKeepsWaiting)
{
    ASSERT_TRUE(tracker.checkAndStartDownload(file, asset));
    provider->statusFails = true;
    ZqLogRecorder recorder;
    provider->fileEvent();
    EXPECT_TRUE(recorder.messages().contains(QStringLiteral("Error checking download status: no such file")));
    EXPECT_TRUE(tracker.isWatching(asset));
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::downloading);
}

// An unknown asset gets no entry from a successful load, while a failed one goes back to ready. An
// empty asset string is ignored by setState(): no signal, and state() still answers ready.
TEST_F(ZqAssetLoadingTrackerTest, SuccessfulLoadsOnlyResetKnownAssets)
{
    tracker.loadSucceeded(asset);
    EXPECT_FALSE(tracker.hasState(asset));
    tracker.setState(asset, ZqAssetLoadingState::failed);
    tracker.loadSucceeded(asset);
    EXPECT_EQ(tracker.state(asset), ZqAssetLoadingState::ready);
    QSignalSpy changes(&tracker, &ZqAssetLoadingTracker::stateChanged);
    tracker.setState(QString(), ZqAssetLoadingState::failed);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(tracker.state(QString()), ZqAssetLoadingState::ready);
}

// The path up to and including the iCloud container folder becomes "iCloud Drive". The home folder
// becomes the small tilde U+02DC, which is not the ASCII character.
TEST_F(ZqAssetLoadingTrackerTest, DisplayPaths)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(ZqAssetLoadingTracker::displayPath(QUrl::fromLocalFile(
                  QStringLiteral("/x/Mobile Documents/com~apple~CloudDocs/Folder/a.pdf"))),
              QStringLiteral("iCloud Drive/Folder/a.pdf"));
    EXPECT_EQ(ZqAssetLoadingTracker::displayPath(QUrl::fromLocalFile(home + QStringLiteral("/Books/a.pdf"))),
              QStringLiteral("\u02DC/Books/a.pdf"));
}

TEST(ZqQtLoadingClockTest, FiresOnceUnlessEndedEvenFromItsOwnHandler)
{
    ZqQtLoadingClock clock;
    int fired = 0;
    int cancelledFired = 0;
    std::unique_ptr<ZqLoadingClock::Timer> selfEnding;
    // The handler captures the pointer by reference because singleShot() has not returned it yet;
    // the handler runs only from the event loop, when the pointer is set.
    selfEnding = clock.singleShot(5ms, [&] {
        ++fired;
        selfEnding.reset(); // as the time-out handler does when it stops its own download
    });
    std::unique_ptr<ZqLoadingClock::Timer> cancelled = clock.singleShot(5ms, [&] { ++cancelledFired; });
    cancelled.reset();
    QEventLoop loop;
    // Leaves the 5 ms timers ample time, so a cancelled timer that fired after all would be
    // noticed before the loop ends.
    std::unique_ptr<ZqLoadingClock::Timer> end = clock.singleShot(100ms, [&] { loop.quit(); });
    // A plain QTimer, so the loop ends even if the clock under test never fires.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // deadline
    loop.exec();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_FALSE(selfEnding);
}
