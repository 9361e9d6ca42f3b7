// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeRefresh.h"

#include "TreeTestSupport.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "window/ui/ZRTreeRefreshFollowing.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// Notes the thread on which the last copy of one library handle goes.
struct HandleRelease {
    // Both members refer to the fixture, which therefore has to outlive the last handle.
    std::mutex &lock;
    QList<QThread *> &threads;

    // May run on a worker thread, hence the lock. The thread is only noted here and compared later
    // by the test.
    ~HandleRelease()
    {
        const std::lock_guard guard(lock);
        threads.append(QThread::currentThread());
    }
};

struct RefreshFixture : TreeFixture {
    // Atomic because the closing check of a library handle may be called from a worker while the
    // test changes it.
    std::atomic<bool> closing{false};
    std::mutex releaseLock;
    QList<QThread *> releasedOn; // guarded by releaseLock
    QList<qint64> dockBadges;
    // Filled together with the times by record(): entry i of one list belongs to entry i of the
    // other.
    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;
    ZRLibraryDocumentEvents documentEvents;
    // Declared last and so destroyed first, while the members its providers and signal handlers
    // use still exist.
    std::unique_ptr<ZRTreeRefresh> refresh;

    RefreshFixture()
    {
        clock.start();
        ZRTreeRefresh::Providers providers;
        providers.library = [this] {
            // The closing check captures this pointer, so every copy of the library handle shares
            // it and the note is written when the last copy goes.
            auto release = std::make_shared<HandleRelease>(HandleRelease{releaseLock, releasedOn});
            return std::optional<ZRTreeLibrary>(
                ZRTreeLibrary{main.get(), [this, release] { return closing.load(); }});
        };
        providers.options = [this] {
            ZRTreeFactory::Options options;
            options.showUnconfirmed = true;
            options.calendar = build().calendar;
            options.now = build().now;
            return options;
        };
        providers.userLogWarnings = [] { return std::optional<qint64>(0); };
        providers.dockBadge = [this](qint64 count) { dockBadges.append(count); };
        refresh = std::make_unique<ZRTreeRefresh>(providers, nullptr);
        QObject::connect(refresh.get(), &ZRTreeRefresh::rendered, refresh.get(), [this](bool replaced) {
            // "render+" means that the content was replaced, "render=" that a rebuild left it as
            // it was.
            record(replaced ? u"render+"_s : u"render="_s);
        });
        QObject::connect(refresh.get(), &ZRTreeRefresh::badgesApplied, refresh.get(), [this] {
            record(u"badges"_s);
        });
        // As its host does; posts by name reach it through the events' adapter.
        zrFollowDocumentEvents(&documentEvents, refresh.get());
        changeSettings([](SettingsSchema &settings) { settings.setSShowContact(true); });
    }

    void record(const QString &event)
    {
        events.append(event);
        times.append(clock.elapsed());
    }

    // Runs the event loop until `count` events were recorded, then a further `settle` milliseconds so
    // that an extra event would show.
    void waitForEvents(qsizetype count, int settle = 700)
    {
        // The 30 seconds are only an upper limit for slow machines. A failed ASSERT leaves this
        // helper but not the test that called it, which then runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= count; }, 30000));
        QTest::qWait(settle);
    }

    // Brings the tree to a known state: the first show gives one render and one badge count. Both
    // are then cleared, so a test sees only events it caused. The dock badges are kept.
    void showAndSettle()
    {
        refresh->setVisible(true);
        waitForEvents(2);
        events.clear();
        times.clear();
    }
};

using ZRTreeRefreshTest = RefreshFixture;

TEST_F(ZRTreeRefreshTest, ShowingTheViewBuildsAtOnceThenCountsBadges)
{
    DocumentSchema doc = document(utc(2024, 3, 1));
    doc.setConfirmed(false);
    save();
    refresh->setVisible(true);
    waitForEvents(2);
    EXPECT_EQ(events, (QStringList{u"render+"_s, u"badges"_s}));
    // Counting waits for a while after the render. Only a lower bound is checked, since a busy
    // machine may take longer.
    EXPECT_GE(times[1] - times[0], 450);
    EXPECT_FALSE(refresh->treeContent().isEmpty());
    EXPECT_EQ(dockBadges, QList<qint64>{1});
    // The content is a list of top-level nodes and childNodeByUID() searches below a node, so a
    // temporary root is put above them.
    ZRTreeObject root;
    root.setChildren(refresh->treeContent());
    EXPECT_EQ(root.childNodeByUID(u"filter/inbox"_s)->badge(), u"1"_s);
}

TEST_F(ZRTreeRefreshTest, BuildsAndCountsHandTheLibraryBackToTheMainThread)
{
    // The handle holds the library's main context in the application; a worker must not let it go.
    document(utc(2024, 3, 1));
    save();
    showAndSettle();
    // Waits until the workers are done, then delivers what they posted to the main thread; only
    // after that is the list of releases complete.
    zqWorkerPool()->waitForDone();
    QCoreApplication::sendPostedEvents();
    const std::lock_guard guard(releaseLock);
    EXPECT_GE(releasedOn.size(), 2); // a build and a count at least
    for (QThread *thread : std::as_const(releasedOn))
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST_F(ZRTreeRefreshTest, TenTreeNotificationsGiveOneRebuildAfterTheLast)
{
    showAndSettle();
    const QList<ZRTreeObjectPtr> before = refresh->treeContent();
    qint64 lastPost = 0;
    // Ten posts 20 ms apart span about 200 ms. If the delay ran from the first post, the render
    // would come too soon after the last one to meet the 290 ms checked below, so each post has to
    // start the delay again.
    for (int i = 0; i < 10; ++i) {
        ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTree);
        lastPost = clock.elapsed();
        QTest::qWait(20);
    }
    // The wait includes 700 ms of settling, long enough for a second rebuild or a badge count to
    // show up in the list.
    waitForEvents(1);
    // The tree did not change: it is not replaced.
    EXPECT_EQ(events, QStringList{u"render="_s});
    EXPECT_GE(times[0] - lastPost, 290);
    ASSERT_EQ(refresh->treeContent().size(), before.size());
    // The same pointer proves that the old nodes were kept, not replaced by equal ones.
    EXPECT_EQ(refresh->treeContent().front().get(), before.front().get());
}

TEST_F(ZRTreeRefreshTest, ViewNotificationRebuildsAtOnceAndCountsOnceLater)
{
    showAndSettle();
    // A new contact makes the rebuilt tree differ from the old one, so the render has to report a
    // replacement.
    zqCreateRecord<ContactSchema>(*main, u"c-new"_s, u"New"_s);
    save();
    const qint64 posted = clock.elapsed();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
    waitForEvents(2);
    EXPECT_EQ(events, (QStringList{u"render+"_s, u"badges"_s}));
    EXPECT_LT(times[0] - posted, times[1] - posted);
    EXPECT_GE(times[1] - times[0], 450);
    ZRTreeObject root;
    root.setChildren(refresh->treeContent());
    EXPECT_NE(root.childNodeByUID(u"c-new"_s), nullptr);
}

TEST_F(ZRTreeRefreshTest, HiddenViewDropsNotificationsAndRebuildsWhenShown)
{
    // The view has not been shown yet, so all three kinds of notification must be dropped, not
    // kept for later.
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTree);
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateBadge);
    QTest::qWait(800);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(refresh->treeContent().isEmpty());
    showAndSettle();
    EXPECT_FALSE(refresh->treeContent().isEmpty());
}

TEST_F(ZRTreeRefreshTest, ClosingLibraryShowsNoBadgesAndKeepsTheDockBadge)
{
    showAndSettle();
    // showAndSettle() clears only events and times, so the dock badge from the first count has to
    // be removed here.
    dockBadges.clear();
    closing = true;
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateBadge);
    // That nothing happens can only be shown by waiting, here well beyond the pause before a badge
    // count.
    QTest::qWait(1000);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(dockBadges.isEmpty());
}

TEST_F(ZRTreeRefreshTest, DockCountAndUnconfirmedNodeCountTheSameDocuments)
{
    document(utc(2024, 1, 1)).setConfirmed(false);
    document(utc(2024, 1, 2)).setConfirmed(false);
    document(utc(2024, 1, 3)).setConfirmed(true);
    // Unconfirmed but archived: it must not be counted, which leaves two of the four documents.
    DocumentSchema archived = document(utc(2024, 1, 4));
    archived.setConfirmed(false);
    archived.setZqIsArchived(true);
    save();
    showAndSettle();
    // The same number has to come out in three ways: from a direct count in the main context, from
    // the count the factory keeps for the inbox node, and from the value sent to the dock.
    EXPECT_EQ(ZRTreeRefresh::unconfirmedCount(*main), 2);
    EXPECT_EQ(refresh->treeFactory().badgeCount(u"filter/inbox"_s), 2);
    EXPECT_EQ(dockBadges, QList<qint64>{2});
}

} // namespace
