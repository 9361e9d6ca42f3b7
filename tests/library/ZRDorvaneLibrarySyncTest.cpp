// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqUserDefaults.h"
#include "support/ZqLogRecorder.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

const QString ignoreWindowActive =
    QString::fromLatin1(AppSharedUserDefaultsController::syncIgnoreWindowActive);

// Returns a new list holding only the immediate sync requests, so a result kept from earlier does
// not grow as the engine records further calls.
QStringList syncRequests(const RecordingSyncEngine &engine)
{
    return engine.calls.filter(QStringLiteral("triggerSyncImmediate"));
}

struct LibrarySyncCommandsTest : ::testing::Test {
    LibraryFixture fixture;

    // The defaults are shared by the process, so the switch is put back to false. Otherwise later
    // tests would run with window activation ignored.
    void TearDown() override { ZqUserDefaults::standard().registerDefaults({{ignoreWindowActive, false}}); }
};

TEST_F(LibrarySyncCommandsTest, WindowActivationAsksFromTheSecondTimeOnUnlessSwitchedOff)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    const RecordingSyncEngine &engine = *fixture.engines.back();
    // The opening asks for syncs of its own, so the checks compare against this starting list.
    const QStringList afterOpening = syncRequests(engine);

    ZqLogRecorder recorder;
    library->triggerSyncWindowActive();
    EXPECT_EQ(syncRequests(engine), afterOpening);
    library->triggerSyncWindowActive();
    EXPECT_EQ(syncRequests(engine),
              afterOpening + QStringList{QStringLiteral("triggerSyncImmediate Window active")});
    EXPECT_EQ(recorder.matching(QStringLiteral(" sync trigger window active")).size(), 1u);

    ZqUserDefaults::standard().registerDefaults({{ignoreWindowActive, true}});
    library->triggerSyncWindowActive();
    // The third activation adds no request because the switch is on, but it still counts:
    // windowActiveCount() is 3.
    EXPECT_EQ(syncRequests(engine).size(), afterOpening.size() + 1);
    EXPECT_EQ(library->windowActiveCount(), 3);
    library->close();
}

TEST_F(LibrarySyncCommandsTest, ManualSyncAsksOnlyWhenReady)
{
    fixture.holdStartup = true;
    const std::shared_ptr<ZRDorvaneLibrary> starting = fixture.read();
    QCoreApplication::processEvents();
    starting->doSync();
    // Only manual requests are looked for, since the start-up may already have asked for its own
    // sync.
    EXPECT_TRUE(syncRequests(*fixture.engines.back()).filter(QStringLiteral("Manual")).isEmpty());
    starting->close();

    // The fixture is used again for a second library, so from here back() is the engine of that
    // one and no longer of the closed one.
    fixture.holdStartup = false;
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    library->doSync();
    EXPECT_EQ(syncRequests(*fixture.engines.back()).filter(QStringLiteral("Manual")),
              QStringList{QStringLiteral("triggerSyncImmediate Manual forced trigger")});
    library->close();
}

TEST_F(LibrarySyncCommandsTest, FullResyncClosesAndReopensWithForce)
{
    std::vector<std::pair<QUrl, bool>> reopened;
    // Built by hand instead of through openReady(), because the openLibrary service must be
    // replaced before the library is constructed. The replacement only notes its arguments and
    // opens nothing.
    const std::shared_ptr<ZRDorvaneLibrary> library = [&] {
        auto made = std::make_shared<ZRDorvaneLibrary>([&] {
            ZRLibraryServices services = fixture.services();
            services.openLibrary = [&](const QUrl &url, bool force) { reopened.emplace_back(url, force); };
            return services;
        }());
        made->setFileURL(fixture.folderUrl());
        made->read(fixture.folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
        return made;
    }();
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));

    ZqLogRecorder recorder;
    library->doSyncFull();
    // The closing is finished when doSyncFull() returns, while the reopening waits for a later
    // turn of the event loop.
    EXPECT_EQ(library->libraryState(), LibraryState::closed);
    EXPECT_TRUE(reopened.empty()); // later, after the closing has returned
    const QDeadlineTimer deadline(5000);
    while (reopened.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened.front().first, fixture.folderUrl());
    EXPECT_TRUE(reopened.front().second);

    const QStringList lines = recorder.messages();
    // Gives the index of the first line that starts with the text, or -1 when there is none.
    const auto position = [&](const QString &start) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(start))
                return i;
        }
        return qsizetype(-1);
    };
    EXPECT_LT(position(QStringLiteral("#syncfull start ")), position(QStringLiteral("#syncfull end ")));
    EXPECT_LT(position(QStringLiteral("#syncfull end ")),
              position(QStringLiteral("#open forced reopen after close at ")));
    // A missing start line would give -1 and still pass the first comparison. With this check the
    // chain proves that all three lines exist and come in order.
    EXPECT_GE(position(QStringLiteral("#syncfull start ")), 0);
}

TEST_F(LibrarySyncCommandsTest, FullResyncWithoutReadyLibraryDoesNothing)
{
    fixture.holdStartup = true;
    const std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    QCoreApplication::processEvents();
    library->doSyncFull();
    // Still initializing, so the command neither closed the library nor disturbed its start-up.
    EXPECT_EQ(library->libraryState(), LibraryState::initializing);
    library->close();
}

TEST_F(LibrarySyncCommandsTest, VerifierRunsOffTheMainThreadOnTheLibrarysStorage)
{
    // These are written on a worker thread and read on the main thread, hence the atomics.
    std::atomic<int> runs = 0;
    std::atomic<bool> onMain = false;
    std::atomic<ZqStorage *> seen = nullptr;
    auto services = fixture.services();
    services.verifyLibrary = [&](ZqStorage *storage) {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        seen = storage;
        // Raised last, so once the main thread sees a run, the thread flag and the storage pointer
        // have been stored.
        ++runs;
    };
    auto library = std::make_shared<ZRDorvaneLibrary>(services);
    library->setFileURL(fixture.folderUrl());
    library->read(fixture.folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));

    library->verifyLibraryIntegrity();
    const QDeadlineTimer deadline(5000);
    while (runs == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(seen.load(), library->storage().get());

    // A check that starts after the closing does nothing.
    library->close();
    library->verifyLibraryIntegrity();
    // Drains the pool and then the event queue, so that a check started wrongly would have been
    // counted before the comparison.
    zqWorkerPool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

} // namespace
