// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZRLibraryDocumentEvents.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Checks how ZRLibraryDocumentEvents turns posts on the default notification center into Qt
// signals that carry a ZRDocumentEvent. A table test posts by name and expects one signal or none,
// with the right uids. The other tests cover the batch an import carries, a post made on a worker
// thread, and a post made after the object is destroyed. The tests drive the object only through
// the shared center, so it has to exist before the post it is to hear.
struct PostCase {
    const char *name;
    QString notification;
    QVariantMap userInfo;
    // The one signal the post becomes, or none.
    void (ZRLibraryDocumentEvents::*signal)(const ZRDocumentEvent &);
    // Compared only when a signal is expected; cases with a null signal leave it empty and unread.
    QStringList uids;
};

TEST(ZRLibraryDocumentEventsTest, EachPostByNameBecomesItsOneSignalWithTheUid)
{
    const QVariantMap session{{u"date"_s, QDateTime(QDate(2026, 3, 20), QTime(9, 0))}};
    // Two cases expect silence: an import without a docUID, and a selection whose object is the
    // number 7 instead of a string. The three update posts carry no user info and give an event
    // with empty uids.
    const std::vector<PostCase> cases = {
        {"ImportedItem",
         zq_didImportItem,
         {{u"docUID"_s, u"d-1"_s}, {u"session"_s, session}},
         &ZRLibraryDocumentEvents::documentsInserted,
         {u"d-1"_s}},
        {"ImportedItemWithoutUid", zq_didImportItem, {{u"session"_s, session}}, nullptr, {}},
        {"ViewUpdate", zq_shouldUpdateView, {}, &ZRLibraryDocumentEvents::documentsChanged, {}},
        {"TreeUpdate", zq_shouldUpdateTree, {}, &ZRLibraryDocumentEvents::recordsChanged, {}},
        {"BadgeUpdate", zq_shouldUpdateBadge, {}, &ZRLibraryDocumentEvents::countsChanged, {}},
        {"SelectionByUid",
         zq_shouldSelectDocumentByUID,
         {{u"uid"_s, u"d-2"_s}},
         &ZRLibraryDocumentEvents::selectionRequested,
         {u"d-2"_s}},
        // The application's notification actions name the document under "object".
        {"SelectionByObject",
         zq_shouldSelectDocumentByUID,
         {{u"object"_s, u"d-3"_s}},
         &ZRLibraryDocumentEvents::selectionRequested,
         {u"d-3"_s}},
        {"SelectionWithoutUid", zq_shouldSelectDocumentByUID, {{u"object"_s, 7}}, nullptr, {}},
    };
    ZRLibraryDocumentEvents events;
    // Every signal listed here is watched in each case. No case expects documentsRemoved, so its
    // spy shows that none of these posts causes it.
    const std::vector<void (ZRLibraryDocumentEvents::*)(const ZRDocumentEvent &)> eventSignals = {
        &ZRLibraryDocumentEvents::documentsInserted,
        &ZRLibraryDocumentEvents::documentsChanged,
        &ZRLibraryDocumentEvents::selectionRequested,
        &ZRLibraryDocumentEvents::documentsRemoved,
        &ZRLibraryDocumentEvents::recordsChanged,
        &ZRLibraryDocumentEvents::countsChanged,
    };
    for (const PostCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case so the counts start at zero. QSignalSpy can be neither copied
        // nor moved, hence the pointers; spies[i] watches eventSignals[i].
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto signal : eventSignals)
            spies.push_back(std::make_unique<QSignalSpy>(&events, signal));
        // No event loop runs between the post and the counts, so on the main thread the signal has
        // to be emitted before post() returns.
        ZqNotificationCenter::defaultCenter().post(c.notification, nullptr, c.userInfo);
        for (size_t i = 0; i < eventSignals.size(); ++i) {
            // For SelectionByUid only index 2 matches, so that spy must hold one emission and the
            // others none. A null signal matches no entry, so all the spies must stay empty.
            const bool expected = eventSignals[i] == c.signal;
            ASSERT_EQ(spies[i]->size(), expected ? 1 : 0) << "signal " << i;
            if (expected) {
                EXPECT_EQ(spies[i]->first().first().value<ZRDocumentEvent>().uids, c.uids);
            }
        }
    }
}

TEST(ZRLibraryDocumentEventsTest, AnImportCarriesItsBatchAndWhetherAFolderSentIt)
{
    ZRLibraryDocumentEvents events;
    QSignalSpy inserted(&events, &ZRLibraryDocumentEvents::documentsInserted);
    const QDateTime date(QDate(2026, 3, 20), QTime(9, 0));
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // The three posts differ only in their session: a null one gives no batch, one with a date
    // gives a batch without a sourceID, and one with both gives both.
    center.post(zq_didImportItem, nullptr, {{u"docUID"_s, u"d-1"_s}, {u"session"_s, QVariant()}});
    center.post(zq_didImportItem,
                nullptr,
                {{u"docUID"_s, u"d-2"_s}, {u"session"_s, QVariantMap{{u"date"_s, date}}}});
    center.post(zq_didImportItem,
                nullptr,
                {{u"docUID"_s, u"d-3"_s},
                 {u"session"_s, QVariantMap{{u"date"_s, date}, {u"sourceID"_s, u"folder-1"_s}}}});
    // Stops here on a missing emission, since at(i) below needs all three.
    ASSERT_EQ(inserted.size(), 3);
    const auto event = [&inserted](int i) { return inserted.at(i).first().value<ZRDocumentEvent>(); };
    EXPECT_FALSE(event(0).importBatch);
    ASSERT_TRUE(event(1).importBatch);
    EXPECT_EQ(event(1).importBatch->date, date);
    EXPECT_FALSE(event(1).importBatch->sourceID);
    ASSERT_TRUE(event(2).importBatch);
    EXPECT_EQ(event(2).importBatch->sourceID, u"folder-1"_s);
}

TEST(ZRLibraryDocumentEventsTest, APostFromAWorkerReachesTheViewsOnTheMainThreadWithoutWaiting)
{
    ZRLibraryDocumentEvents events;
    QList<QThread *> emittedOn;
    // With events as the context object the lambda runs in that object's thread, so emittedOn is
    // touched on the main thread alone and needs no lock.
    QObject::connect(&events, &ZRLibraryDocumentEvents::documentsChanged, &events, [&emittedOn] {
        emittedOn.append(QThread::currentThread());
    });
    // The worker ends while the main thread runs no events: a post that waited for it would never end.
    std::unique_ptr<QThread> worker(
        QThread::create([] { ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView); }));
    worker->start();
    // Blocks for up to 30 seconds without running the event loop.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000)));
    // The post has been made but not yet delivered; that takes the processEvents() call below.
    EXPECT_TRUE(emittedOn.isEmpty());
    QCoreApplication::processEvents();
    // One entry, not just a matching one: a single post must be delivered once.
    EXPECT_EQ(emittedOn, QList<QThread *>{QThread::currentThread()});
}

TEST(ZRLibraryDocumentEventsTest, PostsAfterItIsGoneReachNothing)
{
    auto events = std::make_unique<ZRLibraryDocumentEvents>();
    int received = 0;
    QObject::connect(events.get(), &ZRLibraryDocumentEvents::documentsChanged, [&received] { ++received; });
    // Destroyed before the post, so its subscription at the center must have ended by the time
    // reset() returns.
    events.reset();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
    EXPECT_EQ(received, 0);
}

} // namespace
