// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeFactory.h"

#include "TreeTestSupport.h"
#include "model/ContactSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "window/ZRImportTreeObject.h"
#include "window/ZRStarTreeObject.h"
#include "window/ZRTrashTreeObject.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

using namespace Qt::StringLiterals;

namespace
{

// Checks the tree that generateContent builds from the settings and the store: the order of the
// roots, what their filters select, and which thread owns them. Settings take effect when a tree
// is built, so tests change them first and then call content() again. Several tests reach nodes by
// position and so depend on the order of the filters list.
struct FactoryFixture : TreeFixture {
    ZRTreeFactory factory;

    // No target thread is set here, and the tests expect the nodes on the main thread even when a
    // worker builds them.
    ZRTreeFactory::Options options(bool showUnconfirmed = false) const
    {
        ZRTreeFactory::Options options;
        options.showUnconfirmed = showUnconfirmed;
        options.calendar = build().calendar;
        options.now = build().now;
        return options;
    }

    QList<ZRTreeObjectPtr> content(bool showUnconfirmed = false)
    {
        return factory.generateContent(ZRTreeLibrary{main.get(), {}}, options(showUnconfirmed));
    }

    static QStringList uids(const QList<ZRTreeObjectPtr> &nodes)
    {
        QStringList list;
        for (const ZRTreeObjectPtr &node : nodes)
            list.append(node->uid());
        return list;
    }
};

using ZRTreeFactoryTest = FactoryFixture;

// The roots ahead of the sections while payment is off. The positions serve as indices below: 2 is
// starred, 3 empty, 4 recent, 5 trash and 6 settings.
const QStringList filters{u"all"_s,
                          u"filter/inbox"_s,
                          u"filter/starred"_s,
                          u"filter/empty"_s,
                          u"filter/recent"_s,
                          u"trash"_s,
                          u"settings"_s};

TEST_F(ZRTreeFactoryTest, RootOrderWithAndWithoutPaymentAndSections)
{
    changeSettings([](SettingsSchema &s) {
        s.setSShowPayment(false);
        s.setSShowContact(true);
        s.setSShowCategory(true);
        s.setSShowTag(true);
    });
    const QStringList sections{u"journal"_s, u"contacts"_s, u"categories"_s, u"tags"_s};
    EXPECT_EQ(uids(content()), filters + sections);

    changeSettings([](SettingsSchema &s) {
        s.setSShowPayment(true);
        s.setSShowContact(false);
    });
    QStringList withPayment = filters;
    // With payment on, filter/notpaid goes between inbox and starred and moves everything after it
    // by one.
    withPayment.insert(2, u"filter/notpaid"_s);
    EXPECT_EQ(uids(content()), withPayment + QStringList({u"journal"_s, u"categories"_s, u"tags"_s}));

    changeSettings([](SettingsSchema &s) {
        s.setSShowCategory(false);
        s.setSShowTag(false);
        s.setSShowContact(true);
    });
    // Payment is still on from the step before, so eight filter roots are skipped and only the
    // sections are compared. The journal stays although the category and tag sections are off.
    EXPECT_EQ(uids(content()).mid(withPayment.size()), (QStringList{u"journal"_s, u"contacts"_s}));
}

TEST_F(ZRTreeFactoryTest, BuiltInNodesCarryTheirFiltersAndKinds)
{
    const QList<ZRTreeObjectPtr> nodes = content();
    EXPECT_NE(dynamic_cast<ZRStarTreeObject *>(nodes[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<ZRImportTreeObject *>(nodes[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<ZRTrashTreeObject *>(nodes[5].get()), nullptr);
    EXPECT_TRUE(nodes[5]->trash());
    // Trash selects documents but shows no count, while settings has no predicate at all.
    EXPECT_FALSE(nodes[5]->badgePredicate().has_value());
    EXPECT_FALSE(nodes[6]->predicate().has_value());
    EXPECT_EQ(nodes[0]->title(), u"All"_s);
    EXPECT_EQ(nodes[0]->sorting()->front().key, u"date"_s);
    EXPECT_EQ(nodes[1]->sorting()->front().key, u"dateCreated"_s);
    EXPECT_EQ(nodes[5]->sorting()->front().key, u"dateUpdated"_s);
    for (const ZRTreeObjectPtr &node : nodes) {
        EXPECT_EQ(node->thread(), QCoreApplication::instance()->thread());
        for (const ZRTreeObjectPtr &child : node->children())
            EXPECT_EQ(child->parentNode(), node.get());
    }

    // These documents are created after the tree, so the filters must find them when queried, not
    // when built. Starred and archived are given a file to keep them out of filter/empty, which
    // leaves withoutFile as its single match.
    DocumentSchema starred = document(utc(2024, 1, 1));
    starred.setStar(true);
    starred.setAsset(u"file.pdf"_s);
    DocumentSchema archived = document(utc(2024, 1, 2));
    archived.setZqIsArchived(true);
    archived.setAsset(u"file2.pdf"_s);
    const QString withoutFile = document(utc(2024, 1, 3)).uid();
    save();
    EXPECT_EQ(selected(*nodes[2]), QStringList{starred.uid()});
    EXPECT_EQ(selected(*nodes[3]), QStringList{withoutFile});
    EXPECT_EQ(selected(*nodes[5]), QStringList{archived.uid()});
}

TEST_F(ZRTreeFactoryTest, ShowArchivedTrueHidesArchivedRecords)
{
    ContactSchema archived = zqCreateRecord<ContactSchema>(*main, u"c-old"_s, u"Old"_s);
    archived.setZqIsArchived(true);
    save();
    changeSettings([](SettingsSchema &s) { s.setSShowContact(true); });
    // Builds a new tree on each call, since the list of contacts is fixed when the tree is
    // generated.
    auto contacts = [&] {
        for (const ZRTreeObjectPtr &node : content())
            if (node->uid() == u"contacts"_s)
                return childUids(*node);
        return QStringList();
    };
    EXPECT_EQ(contacts(), (QStringList{u"c-old"_s, u"contacts/unassigned"_s}));
    LocalSchema local = LocalSchema::zqSingleton(*main);
    // Until this is set, the archived contact is listed; true takes it out and leaves just the
    // unassigned node.
    local.setLShowArchived(true);
    save();
    EXPECT_EQ(contacts(), QStringList{u"contacts/unassigned"_s});
}

TEST_F(ZRTreeFactoryTest, RecentImportsThresholds)
{
    const ZRTreeBuild base = build();
    // No imports and no reset: from the start of the build's day.
    EXPECT_EQ(ZRTreeFactory::recentImportsThreshold(base), utc(2024, 6, 15, 0));

    DocumentSchema older = document();
    older.setImportGroupDate(utc(2024, 6, 1, 9));
    DocumentSchema newest = document();
    newest.setImportGroupDate(utc(2024, 6, 10, 14));
    DocumentSchema dayBefore = document();
    dayBefore.setImportGroupDate(utc(2024, 6, 9, 15));
    save();
    // One day before the newest import.
    EXPECT_EQ(ZRTreeFactory::recentImportsThreshold(base), utc(2024, 6, 9, 14));

    struct Case {
        // Seconds since the epoch held in a float, which near 1.7 billion moves in steps of 128
        // seconds. A day is 675 such steps, so midnights in UTC are stored exactly and the
        // thresholds can be compared for equality; other times of day could be rounded.
        float reset;
        QDateTime threshold;
    };

    // The later of the reset and the one-day rule wins: June 12 lies after June 9, 14:00 and
    // replaces it, May 1 does not. Infinity and negative values are ignored as if there were no
    // reset.
    const Case cases[] = {
        {0.0f, utc(2024, 6, 9, 14)}, // 0: the one-day rule alone
        {static_cast<float>(utc(2024, 6, 12, 0).toSecsSinceEpoch()),
         utc(2024, 6, 12, 0)}, // reset after import
        {static_cast<float>(utc(2024, 5, 1, 0).toSecsSinceEpoch()), utc(2024, 6, 9, 14)}, // older reset
        {std::numeric_limits<float>::infinity(), utc(2024, 6, 9, 14)},
        {-5.0f, utc(2024, 6, 9, 14)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reset);
        changeSettings([&](SettingsSchema &s) { s.setSImportDateRecent(c.reset); });
        EXPECT_EQ(ZRTreeFactory::recentImportsThreshold(base), c.threshold);
    }

    changeSettings([](SettingsSchema &s) { s.setSImportDateRecent(0.0f); });
    const QList<ZRTreeObjectPtr> nodes = content();
    // dayBefore was imported at 15:00 on June 9, one hour after the threshold, so it is included;
    // the import of June 1 is not. Sorting makes the comparison independent of the order of the
    // uids.
    QStringList recent{newest.uid(), dayBefore.uid()};
    recent.sort();
    EXPECT_EQ(selected(*nodes[4]), recent);
    const auto &imports = dynamic_cast<const ZRImportTreeObject &>(*nodes[4]);
    // The hash joins the uid with the start of the build's day, June 15, and not with the
    // threshold of June 9.
    EXPECT_EQ(imports.hashString().toStdString(), "filter/recent2024-06-15T00:00:00+00:00");
}

TEST_F(ZRTreeFactoryTest, NoLibraryOrAClosingOneGivesNothing)
{
    EXPECT_TRUE(factory.generateContent(std::nullopt, options()).isEmpty());
    EXPECT_TRUE(factory.generateContent(ZRTreeLibrary{nullptr, {}}, options()).isEmpty());
    // The callback reports whether the library is closing. True gives an empty tree although the
    // context is usable, and false builds as usual.
    EXPECT_TRUE(factory.generateContent(ZRTreeLibrary{main.get(), [] { return true; }}, options()).isEmpty());
    EXPECT_FALSE(
        factory.generateContent(ZRTreeLibrary{main.get(), [] { return false; }}, options()).isEmpty());
}

TEST_F(ZRTreeFactoryTest, BuildOnAWorkerHandsTheNodesToTheMainThread)
{
    document(utc(2024, 1, 1));
    zqCreateRecord<ContactSchema>(*main, u"c-1"_s, u"One"_s);
    save();
    const QList<ZRTreeObjectPtr> onMain = content();
    // The build's context may hop to the main context's queue: the main thread keeps its loop running.
    QList<ZRTreeObjectPtr> onWorker;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        onWorker = factory.generateContent(ZRTreeLibrary{main.get(), {}}, options());
    }));
    // Waiting for the worker at once could block both threads, as the worker may need the main
    // thread to handle its queued work. The loop keeps running until finished arrives, and the
    // connection is made before the start so that the signal cannot be missed.
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The worker writes onWorker through a reference, so it must have ended before the list is
    // read.
    worker->wait();
    ASSERT_EQ(onWorker.size(), onMain.size());
    for (qsizetype i = 0; i < onMain.size(); ++i) {
        EXPECT_TRUE(onWorker[i]->isEqual(*onMain[i])) << onMain[i]->uid().toStdString();
        EXPECT_EQ(onWorker[i]->thread(), QThread::currentThread());
    }
}

} // namespace
