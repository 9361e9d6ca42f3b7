// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/UserLogStore.h"

#include "foundation/ZqLogHub.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/UserLogHandler.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Covers the user-visible log: which lines UserLogStore keeps, when it announces a change, and how
// UserLogHandler carries lines from other threads into it. A kept line or a clear raises both the
// entriesChanged signal and a zq_shouldUpdateBadge post, which BadgePosts counts for as long as it
// lives. Lines logged through the hub reach the store through the main thread's event loop, so
// those tests have to run the loop before they look at the entries.
struct BadgePosts {
    BadgePosts()
    {
        ZqNotificationCenter::defaultCenter().addObserver(this,
                                                          zq_shouldUpdateBadge,
                                                          nullptr,
                                                          [this](const ZqNotification &) { ++count; });
    }

    // The registered callback holds this, so it has to go before the counter does; a later post
    // would otherwise write into a dead object.
    ~BadgePosts() { ZqNotificationCenter::defaultCenter().removeObserver(this); }

    int count = 0;
};

QStringList messages(const QList<UserLogEntry> &entries)
{
    QStringList texts;
    for (const UserLogEntry &entry : entries)
        texts.append(entry.message);
    return texts;
}

TEST(UserLogStoreTest, EmptyAndRepeatedLinesAddNothing)
{
    UserLogStore store;
    BadgePosts badges;
    store.info(QString());
    EXPECT_EQ(badges.count, 0);
    store.info(QStringLiteral("checked"));
    store.info(QStringLiteral("checked"));
    store.warn(QStringLiteral("checked")); // equal to the newest: dropped, the flag stays off
    EXPECT_FALSE(store.hasWarningsOrErrors());
    store.info(QStringLiteral("other"));
    // Kept although the same text is already stored: a line is compared with the newest entry,
    // which is "other" by now.
    store.info(QStringLiteral("checked"));
    EXPECT_EQ(messages(store.entries()),
              (QStringList{QStringLiteral("checked"), QStringLiteral("other"), QStringLiteral("checked")}));
    // Six calls, three kept lines, three posts: the empty line and the two repeats do not touch
    // the badge.
    EXPECT_EQ(badges.count, 3);
}

TEST(UserLogStoreTest, FiltersAndClearing)
{
    UserLogStore store;
    store.info(QStringLiteral("a"));
    store.error(QStringLiteral("b"));
    store.warn(QStringLiteral("c"));
    EXPECT_TRUE(store.hasWarningsOrErrors());
    EXPECT_EQ(store.warningOrErrorCount(), 2);
    // The filter is a lower bound, so asking for warnings lets the error "b" through as well.
    EXPECT_EQ(messages(store.filteredEntries(userLogFilterMinimumLevel(UserLogFilter::warnAndError))),
              (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(messages(store.filteredEntries(userLogFilterMinimumLevel(UserLogFilter::errorOnly))),
              QStringList{QStringLiteral("b")});
    // No minimum level means no filtering, and the plain information line "a" is back in the list.
    EXPECT_EQ(store.filteredEntries(std::nullopt).size(), 3);
    // Created after the three lines were added, so it sees nothing but the post of clear().
    BadgePosts badges;
    store.clear();
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_FALSE(store.hasWarningsOrErrors());
    EXPECT_EQ(store.warningOrErrorCount(), 0);
    EXPECT_EQ(badges.count, 1);
}

TEST(UserLogStoreTest, WarningFlagIsSetWhenTheChangeIsAnnounced)
{
    UserLogStore store;
    QList<bool> flagsSeen;
    // Signal and notification append to the same list, each reading the flag at the moment it is
    // told. A store that announced first and updated the flag afterwards would show the old value
    // here.
    QObject::connect(&store, &UserLogStore::entriesChanged, &store, [&] {
        flagsSeen.append(store.hasWarningsOrErrors());
    });
    ZqNotificationCenter::defaultCenter().addObserver(
        &flagsSeen,
        zq_shouldUpdateBadge,
        nullptr,
        [&](const ZqNotification &) { flagsSeen.append(store.hasWarningsOrErrors()); });
    store.info(QStringLiteral("fine"));
    store.warn(QStringLiteral("careful"));
    store.clear();
    // An entry handed in whole counts as well.
    store.append(UserLogEntry{QUuid::createUuid(),
                              QDateTime::currentDateTime(),
                              UserLogLevel::error,
                              QStringLiteral("broken"),
                              {}});
    // The address of the local list served as the observer key; the callback has to be gone before
    // the list is.
    ZqNotificationCenter::defaultCenter().removeObserver(&flagsSeen);
    // Two readings per step: false for "fine", true for "careful", false for the clear, true for
    // "broken".
    EXPECT_EQ(flagsSeen, (QList<bool>{false, false, true, true, false, false, true, true}));
}

// A line that settles a subject (a sync file that has arrived) turns the warnings naming it, as a whole
// name, into information: the warning mark goes when nothing else warns.
TEST(UserLogStoreTest, ASettlingLineClearsTheWarningsOfItsSubject)
{
    UserLogStore store;
    store.warn(QStringLiteral("Sync: CLIENT.1 is missing or damaged."));
    store.warn(QStringLiteral("Sync: CLIENT.12 is missing or damaged."));
    // "CLIENT.1" is also the beginning of "CLIENT.12". A plain text search would settle both
    // warnings here, but the second one has to stay.
    store.info(QStringLiteral("Sync: CLIENT.1 has arrived."),
               zqUserLogSettlesUserInfo(QStringLiteral("CLIENT.1")));
    EXPECT_TRUE(store.hasWarningsOrErrors());
    const QList<UserLogEntry> warnings = store.filteredEntries(UserLogLevel::warn);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, QStringLiteral("Sync: CLIENT.12 is missing or damaged."));
    store.info(QStringLiteral("Sync: CLIENT.12 has arrived."),
               zqUserLogSettlesUserInfo(QStringLiteral("CLIENT.12")));
    EXPECT_FALSE(store.hasWarningsOrErrors());
    // Settled warnings change their level but are not removed: two former warnings and two arrival
    // lines make four entries.
    EXPECT_EQ(store.entries().size(), 4);
}

TEST(UserLogStoreTest, HandlerKeepsExactlyTheThreeUserLevelsOnTheMainThread)
{
    UserLogStore store;
    auto handler = std::make_shared<UserLogHandler>(&store);
    // The hub now shares the handler, which points at the local store, so it is taken out again
    // before the test ends.
    ZqLogHub::shared().addHandler(handler);
    QThread *worker = QThread::create([] {
        zqLogLine(ZqLogLevel_error, QStringLiteral("error line"));
        zqLogLine(ZqLogLevel_warning, QStringLiteral("warning line"));
        zqLogLine(ZqLogLevel_userWarn, QStringLiteral("user warning"));
        zqLogLine(ZqLogLevel_user, QStringLiteral("user line"));
        for (ZqLogLevel level : {ZqLogLevel_info, ZqLogLevel_timer, ZqLogLevel_debug})
            zqLogLine(level, QStringLiteral("dropped"));
    });
    worker->start();
    worker->wait();
    delete worker;
    // The worker has finished logging by now, yet nothing is stored until this thread runs its
    // event loop.
    EXPECT_TRUE(store.entries().isEmpty()); // only on the main thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.entries().size() == 3; }, 5000));
    ZqLogHub::shared().removeHandler(handler.get());
    // Delivers whatever is still queued, so that a line that should have been dropped would show
    // up in the comparison below.
    QCoreApplication::processEvents();
    // "warning line" is absent: the ordinary warning level is not shown to the user, while
    // userWarn is.
    EXPECT_EQ(messages(store.entries()),
              (QStringList{QStringLiteral("error line"),
                           QStringLiteral("user warning"),
                           QStringLiteral("user line")}));
    EXPECT_EQ(store.entries()[0].level, UserLogLevel::error);
    EXPECT_EQ(store.entries()[1].level, UserLogLevel::warn);
    EXPECT_EQ(store.entries()[2].level, UserLogLevel::info);
}

TEST(UserLogStoreTest, LineAfterTheStoreIsGoneIsDropped)
{
    auto store = std::make_unique<UserLogStore>();
    UserLogHandler handler(store.get());
    handler.log(ZqLogLevel_user, "", "", 0, std::nullopt, QStringLiteral("late"), {});
    // The line was logged while the store existed; the store goes away before the event loop gets
    // a turn.
    store.reset();
    QCoreApplication::processEvents(); // must not touch the released store
    // There is no value to compare: getting here without a crash is the result.
    SUCCEED();
}

} // namespace
