// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/ZqLogRecorder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The state notifications of one library, as an observer on the main thread sees them.
struct StateNotifications {
    // The observer is registered under this object's address and the handler captures it, so the
    // struct has to stay where it was built. Passing the library as the sender keeps the
    // notifications of other libraries out of the two lists.
    explicit StateNotifications(const ZRDorvaneLibrary &library)
    {
        ZqNotificationCenter::defaultCenter()
            .addObserver(this, ZRLibraryStateDidChange, &library, [this](const ZqNotification &notification) {
                // Both vectors grow by one entry per notification, so the same index in each
                // describes the same notification.
                mainThread.push_back(QThread::currentThread() == qApp->thread());
                seen.push_back({notification.userInfo.value(QStringLiteral("oldState")).toInt(),
                                notification.userInfo.value(QStringLiteral("state")).toInt()});
            });
    }

    // The handler writes into the members through the captured pointer, so it must be gone before
    // they are destroyed.
    ~StateNotifications() { ZqNotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<std::pair<int, int>> seen; // old, new
    std::vector<bool> mainThread;
};

TEST(ZRDorvaneLibraryStateTest, InstancesAreCountedAndNamedInTheLog)
{
    // The init lines are logged while a library is constructed, so the recorder has to exist
    // before the first one.
    ZqLogRecorder log;
    auto first = std::make_shared<ZRDorvaneLibrary>();
    auto second = std::make_shared<ZRDorvaneLibrary>();
    EXPECT_EQ(second->libInstanceCount(), first->libInstanceCount() + 1);
    EXPECT_EQ(first->uid().size(), 20);
    const QStringList inits = log.messages(ZqLogLevel_info, QStringLiteral("#lib init "));
    ASSERT_EQ(inits.size(), 2);
    EXPECT_EQ(inits[1], QStringLiteral("#lib init %1.%2").arg(second->libInstanceCount()).arg(second->uid()));
    // Copied before the reset, because the library can't be asked afterwards. If first has 7 and
    // second 8, released is 8 and the next library must get at least 9, even though 8 is free
    // again.
    const qint64 released = second->libInstanceCount();
    second.reset();
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#lib #open #deinit ")).size(), 1);
    EXPECT_GT(std::make_shared<ZRDorvaneLibrary>()->libInstanceCount(), released); // never lowered
}

TEST(ZRDorvaneLibraryStateTest, EveryAssignmentIsLoggedAndPostedLaterOnTheMainThread)
{
    auto library = std::make_shared<ZRDorvaneLibrary>();
    StateNotifications notifications(*library);
    QSignalSpy changed(library.get(), &ZRDorvaneLibrary::libraryStateChanged);
    ZqLogRecorder log;
    EXPECT_EQ(library->libraryState(), LibraryState::initializing);
    library->setLibraryState(LibraryState::ready);
    library->setLibraryState(LibraryState::ready);
    EXPECT_TRUE(notifications.seen.empty()); // not from inside the setter
    // A background thread's assignment reaches the observers on the main thread too.
    QThread *worker = QThread::create([&] { library->setLibraryState(LibraryState::closing); });
    worker->start();
    // The main thread blocks here without running its event loop. The two earlier notifications
    // therefore stay queued, and the worker's lines up behind them, which makes the order below
    // certain.
    worker->wait();
    delete worker;
    // One wait() returns after a single signal, so the loop runs until all three have come. It
    // gives up when none arrives within two seconds.
    while (changed.size() < 3)
        ASSERT_TRUE(changed.wait(2000));
    // The middle pair has equal halves: assigning ready to a ready library is still posted and
    // logged, not dropped as a repeat.
    const std::vector<std::pair<int, int>> expected{{0, 1}, {1, 1}, {1, 2}};
    EXPECT_EQ(notifications.seen, expected);
    EXPECT_EQ(notifications.mainThread, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(log.messages(ZqLogLevel_info, QStringLiteral("#lib state: ")),
              (QStringList{QStringLiteral("#lib state: initializing \u2192 ready"),
                           QStringLiteral("#lib state: ready \u2192 ready"),
                           QStringLiteral("#lib state: ready \u2192 closing")}));
}

TEST(ZRDorvaneLibraryStateTest, StatesComeFromRawValuesZeroToThreeOnly)
{
    // The loop goes one step past both ends: -1 and 4 must give no state, while 0 to 3 must
    // convert back to the same number.
    for (int raw = -1; raw <= 4; ++raw) {
        SCOPED_TRACE(raw);
        const std::optional<LibraryState> state = libraryStateFromRaw(raw);
        EXPECT_EQ(state.has_value(), raw >= 0 && raw <= 3);
        if (state) {
            EXPECT_EQ(static_cast<int>(*state), raw);
        }
    }
    EXPECT_EQ(libraryStateDescription(LibraryState::closed), QStringLiteral("closed"));
}

TEST(ZRDorvaneLibraryStateTest, ReleasedLibraryLeavesNoLogHandler)
{
    // Without this line the hub's own handlers could be installed between the two counts, and the
    // difference would no longer be the library's single handler.
    zqLogDebug(QStringLiteral("the hub installs its own handlers on first use"));
    const size_t before = ZqLogHub::shared().handlers()->size();
    {
        auto library = std::make_shared<ZRDorvaneLibrary>();
        EXPECT_EQ(ZqLogHub::shared().handlers()->size(), before + 1);
    }
    EXPECT_EQ(ZqLogHub::shared().handlers()->size(), before);
}

} // namespace
