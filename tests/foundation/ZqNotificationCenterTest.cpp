// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqNotificationCenter.h"

#include "foundation/ZqMainSync.h"
#include "foundation/ZqOperationQueue.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Checks which observers a posted notification reaches, in which order and on which thread.
// Observers filter by name and sender and are registered either for a token or under an owner, and
// both kinds can be removed again. Without a queue the block runs inside post() on the posting
// thread; with the main queue a worker's post() waits until the main thread has run the block.
// Most tests collect what was heard in a list captured by reference, so the center and the list
// live in the same scope.
TEST(ZqNotificationCenterTest, DeliversToMatchingObserversInRegistrationOrder)
{
    ZqNotificationCenter center;
    int sender = 0;
    int otherSender = 0;
    QStringList heard;
    // A null sender means any sender, and the notification still carries the real one in its
    // object.
    center.addObserver(QStringLiteral("changed"), nullptr, nullptr, [&](const ZqNotification &n) {
        heard << QStringLiteral("any sender ") + n.userInfo.value(QStringLiteral("key")).toString();
        EXPECT_EQ(n.object, &sender);
    });
    center.addObserver(QStringLiteral("changed"), &sender, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("this sender");
    });
    center.addObserver(QStringLiteral("changed"), &otherSender, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("other sender");
    });
    // A null name matches notifications of every name, so this block has to read the name from the
    // notification.
    center.addObserver(QString(), nullptr, nullptr, [&](const ZqNotification &n) {
        heard << QStringLiteral("every name: ") + n.name;
    });
    center.addObserver(QStringLiteral("unrelated"), nullptr, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("unrelated");
    });
    // Of the five observers, the one for another sender and the one for another name stay silent;
    // the other three are heard in the order they were added.
    center.post(QStringLiteral("changed"), &sender, {{QStringLiteral("key"), QStringLiteral("value")}});
    EXPECT_EQ(heard,
              QStringList({QStringLiteral("any sender value"),
                           QStringLiteral("this sender"),
                           QStringLiteral("every name: changed")}));
}

TEST(ZqNotificationCenterTest, RemovedObserversHearNothing)
{
    ZqNotificationCenter center;
    int owner = 0;
    int sender = 0;
    QStringList heard;
    const auto token = center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("token");
    });
    center.addObserver(&owner, QStringLiteral("n"), nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("owner n");
    });
    // Registered under the same owner but for another name, to show that removing by name leaves
    // it in place.
    center.addObserver(&owner, QStringLiteral("m"), &sender, [&](const ZqNotification &) {
        heard << QStringLiteral("owner m");
    });
    EXPECT_EQ(center.observerCount(), 3);
    center.removeObserver(token);
    // Takes away only the owner's "n" observer. With the token observer gone too, posting "n"
    // reaches nobody, while "m" is still heard.
    center.removeObserver(&owner, QStringLiteral("n"), nullptr);
    center.post(QStringLiteral("n"));
    center.post(QStringLiteral("m"), &sender);
    EXPECT_EQ(heard, QStringList{QStringLiteral("owner m")});
    // Without a name, everything left under the owner goes, and the count drops to 0.
    center.removeObserver(&owner);
    center.post(QStringLiteral("m"), &sender);
    EXPECT_EQ(heard, QStringList{QStringLiteral("owner m")});
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(ZqNotificationCenterTest, ObserverRemovedDuringAPostIsNotReachedByIt)
{
    ZqNotificationCenter center;
    QStringList heard;
    // Declared ahead of the first observer, whose block captures it by reference. It is assigned
    // below, before the post, so the block removes the real token and not 0.
    ZqNotificationCenter::ObserverToken second = 0;
    center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("first");
        center.removeObserver(second); // no lock is held while a block runs
        // Added while the post is under way, so this observer must not hear the current
        // notification, though its name matches.
        center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const ZqNotification &) {
            heard << QStringLiteral("added during the post");
        });
    });
    second = center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const ZqNotification &) {
        heard << QStringLiteral("second");
    });
    center.post(QStringLiteral("n"));
    EXPECT_EQ(heard, QStringList{QStringLiteral("first")});
}

TEST(ZqNotificationCenterTest, WithoutQueueBlockRunsOnThePostingThreadBeforePostReturns)
{
    ZqNotificationCenter center;
    // A plain variable is enough: both ids are written on the worker and read after the join.
    std::thread::id ranOn;
    center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const ZqNotification &) {
        ranOn = std::this_thread::get_id();
    });
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        center.post(QStringLiteral("n"));
    });
    worker.join();
    EXPECT_EQ(ranOn, poster);
}

TEST(ZqNotificationCenterTest, MainQueueObserverRunsOnMainWhileTheWorkerPostWaits)
{
    ZqNotificationCenter center;
    std::atomic<bool> onMain = false;
    std::atomic<bool> ran = false;
    center.addObserver(QStringLiteral("n"),
                       nullptr,
                       &ZqOperationQueue::mainQueue(),
                       [&](const ZqNotification &) {
                           onMain = zqIsMainThread();
                           ran = true;
                       });
    std::atomic<bool> ranBeforePostReturned = false;
    std::atomic<bool> posted = false;
    std::thread worker([&] {
        center.post(QStringLiteral("n"));
        // Taken right after post() returns, so it is true only if post() waited for the block on
        // the main thread.
        ranBeforePostReturned = ran.load();
        posted = true;
    });
    // Serves the main thread's events while it waits, which lets the observer's block run. Joining
    // the worker first would block both threads: the worker waits in post() for this one.
    const bool done = QTest::qWaitFor([&] { return posted.load(); }, 30000);
    worker.join();
    // Asserted after the join, because leaving the test with a joinable std::thread would
    // terminate the program.
    ASSERT_TRUE(done);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(ranBeforePostReturned);

    // Posted on the main thread, the same block runs inline.
    ran = false;
    // No event is processed between this call and the check, so a block that had merely been
    // posted would leave the flag false.
    center.post(QStringLiteral("n"));
    EXPECT_TRUE(ran);
}
