// SPDX-License-Identifier: AGPL-3.0-or-later
#include "TreeTestSupport.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "window/ZRTreeFactory.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace
{

// Checks the counts shown as badges in the tree. A test builds the nodes with content(), lets
// updateBadgeCounts query the store and keep a count per uid in the factory, and then has
// applyBadges turn those counts into text on the nodes. The order matters, because applyBadges
// works from the counts of the last update. The grouped queries must give the same numbers as each
// node's own predicate.
struct BadgeFixture : TreeFixture {
    ZRTreeFactory factory;

    // The calendar and the current time come from the fixture's build, so the journal periods do
    // not depend on the day the test runs. The nodes are handed to the calling thread.
    QList<ZRTreeObjectPtr> content(bool showUnconfirmed)
    {
        ZRTreeFactory::Options options;
        options.showUnconfirmed = showUnconfirmed;
        options.calendar = build().calendar;
        options.now = build().now;
        options.targetThread = QThread::currentThread();
        return factory.generateContent(ZRTreeLibrary{main.get(), {}}, options);
    }

    // An empty argument leaves the field unset instead of storing an empty string, which is how a
    // document ends up unassigned. The text {} is not empty, so it is stored as a tag set without
    // entries.
    DocumentSchema unconfirmed(const QString &contact, const QString &category, const QString &tags)
    {
        DocumentSchema doc = document(utc(2024, 3, 10));
        doc.setConfirmed(false);
        if (!contact.isEmpty())
            doc.setContact(contact);
        if (!category.isEmpty())
            doc.setCategory(category);
        if (!tags.isEmpty())
            doc.setTagsJson(tags);
        return doc;
    }

    // Leaves seven live unconfirmed documents: the first five and the two for c-3. By contact they
    // split into c-1 2, c-2 1, c-3 2 and unassigned 2. By category, k-1 has 2 and the other 5 are
    // unassigned. The archived, deleted and confirmed documents for c-1 must not show up in any of
    // these numbers.
    void fillLibrary()
    {
        changeSettings([](SettingsSchema &settings) {
            settings.setSShowContact(true);
            settings.setSShowCategory(true);
            settings.setSShowTag(true);
        });
        zqCreateRecord<ContactSchema>(*main, u"c-1"_s, u"Acme"_s);
        zqCreateRecord<ContactSchema>(*main, u"c-2"_s, u"Bolt"_s).setZqIsArchived(true);
        zqCreateRecord<ContactSchema>(*main, u"c-3"_s, u"Idle"_s);
        zqCreateRecord<CategorySchema>(*main, u"k-1"_s, u"Travel"_s);
        zqCreateRecord<TagSchema>(*main, u"t-1"_s, u"red"_s);
        zqCreateRecord<TagSchema>(*main, u"t-2"_s, u"blue"_s);
        unconfirmed(u"c-1"_s, u"k-1"_s, u"{\"t-1\":true}"_s);
        unconfirmed(u"c-1"_s, {}, u"{\"t-1\":true,\"t-2\":true}"_s);
        unconfirmed(u"c-2"_s, u"k-1"_s, u"{}"_s);
        unconfirmed({}, {}, u"{\"t-2\":false}"_s);
        unconfirmed({}, {}, {});
        unconfirmed(u"c-1"_s, {}, {}).setZqIsArchived(true);
        unconfirmed(u"c-1"_s, {}, {}).setZqIsDeleted(true);
        DocumentSchema confirmed = unconfirmed(u"c-1"_s, u"k-1"_s, u"{\"t-1\":true}"_s);
        confirmed.setConfirmed(true);
        // On the first moment of April and just before it: the journal's periods split them.
        unconfirmed(u"c-3"_s, {}, {}).setDate(utc(2024, 4, 1, 0));
        unconfirmed(u"c-3"_s, {}, {}).setDate(utc(2024, 4, 1, 0).addMSecs(-1));
        // Confirmed and starred, so it adds to filter/starred but not to the 7 of filter/inbox.
        DocumentSchema starred = document(utc(2023, 11, 2));
        starred.setConfirmed(true);
        starred.setStar(true);
        save();
    }
};

using ZRTreeFactoryBadgesTest = BadgeFixture;

TEST_F(ZRTreeFactoryBadgesTest, GroupedCountsEqualTheNodesOwnCounts)
{
    fillLibrary();
    const QList<ZRTreeObjectPtr> tree = content(true);
    factory.updateBadgeCounts(tree, main.get());

    int grouped = 0;
    int compared = 0;
    QStringList alone;
    // The function captures itself by reference so that it can descend into the children. Nodes
    // without a badge predicate are not compared, but their children are still visited.
    const std::function<void(const ZRTreeObject &)> check = [&](const ZRTreeObject &node) {
        if (node.badgePredicate()) {
            SCOPED_TRACE(node.uid().toStdString());
            // Running the node's predicate as a query of its own gives the reference value for the
            // count the factory obtained.
            const std::int64_t own = zqCount(*main, u"DocumentSchema"_s, node.badgePredicate());
            EXPECT_EQ(factory.badgeCount(node.uid()), own);
            grouped += node.badgeGroup() ? 1 : 0;
            if (!node.badgeGroup())
                alone.append(node.uid());
            ++compared;
        }
        for (const ZRTreeObjectPtr &child : node.children())
            check(*child);
    };
    for (const ZRTreeObjectPtr &node : tree)
        check(*node);
    // Only the built-in filters are counted one by one; every period, contact, category and tag node
    // (and the unassigned ones) came from a grouped count.
    EXPECT_EQ(alone,
              (QStringList{u"filter/inbox"_s, u"filter/starred"_s, u"filter/empty"_s, u"filter/recent"_s}));
    // The sum stands for three contacts and their unassigned node, one category and its unassigned
    // node, and two tags and their unassigned node: 9 in all. Being greater than that requires at
    // least one journal period to be grouped too.
    EXPECT_GT(grouped, 3 + 1 + 1 + 1 + 2 + 1);

    // The tag rows need not add up to seven: a document with both tags counts under each, and the
    // set that holds t-2 with false does not count for t-2.
    const QHash<QString, qint64> expected{{u"c-1"_s, 2},
                                          {u"c-2"_s, 1},
                                          {u"c-3"_s, 2},
                                          {u"contacts/unassigned"_s, 2},
                                          {u"k-1"_s, 2},
                                          {u"categories/unassigned"_s, 5},
                                          {u"t-1"_s, 2},
                                          {u"t-2"_s, 1},
                                          {u"tags/unassigned"_s, 4},
                                          {u"filter/inbox"_s, 7},
                                          {u"filter/starred"_s, 1}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(factory.badgeCount(it.key()), it.value());
    }
}

// The grouped count has to read the stored text just as the predicate does. t-1 is found in the
// second and fifth texts, the latter without braces, but not in the first because of its blank: 2.
// t-2 is found in the first and fourth: 2. t-3 is found once, in the third.
TEST_F(ZRTreeFactoryBadgesTest, TagCountsFollowTheTagPredicateForEveryWayOfWritingASet)
{
    changeSettings([](SettingsSchema &settings) { settings.setSShowTag(true); });
    for (const QString &uid : {u"t-1"_s, u"t-2"_s, u"t-3"_s})
        zqCreateRecord<TagSchema>(*main, uid, uid);
    // A blank after the colon is not the form the predicate looks for; a mark written twice counts once.
    for (const QString &tags : {u"{\"t-1\": true,\"t-2\":true}"_s,
                                u"{\"t-1\":true,\"t-1\":true}"_s,
                                u"{\"t-3\":true,\"t-2\":false}"_s,
                                u"{\"t-2\":true}"_s,
                                u"\"t-1\":true"_s})
        unconfirmed({}, {}, tags);
    save();
    const QList<ZRTreeObjectPtr> tree = content(true);
    factory.updateBadgeCounts(tree, main.get());
    // A temporary root makes the whole tree searchable by uid. It shares the node objects with the
    // list.
    ZRTreeObject root;
    root.setChildren(tree);
    const QHash<QString, qint64> expected{{u"t-1"_s, 2}, {u"t-2"_s, 2}, {u"t-3"_s, 1}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const ZRTreeObject *node = root.childNodeByUID(it.key());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(zqCount(*main, u"DocumentSchema"_s, node->badgePredicate()), it.value());
        EXPECT_EQ(factory.badgeCount(it.key()), it.value());
    }
}

TEST_F(ZRTreeFactoryBadgesTest, BadgesShowCompactCountsAndDropEmptyEntries)
{
    fillLibrary();
    QList<ZRTreeObjectPtr> tree = content(true);
    factory.updateBadgeCounts(tree, main.get());
    // The result names the nodes whose badge changed. The contacts section has no badge of its
    // own, so it is not among them.
    const QSet<QString> changed = factory.applyBadges(tree, 0);
    EXPECT_TRUE(changed.contains(u"c-1"_s));
    EXPECT_FALSE(changed.contains(u"contacts"_s));

    ZRTreeObject root;
    root.setChildren(tree);
    EXPECT_EQ(root.childNodeByUID(u"c-1"_s)->badge(), u"2"_s);
    EXPECT_EQ(root.childNodeByUID(u"c-3"_s)->badge(), u"2"_s);
    EXPECT_FALSE(root.childNodeByUID(u"settings"_s)->badge().has_value());
    // The same counts applied again change nothing, so the set is empty.
    EXPECT_TRUE(factory.applyBadges(tree, 0).isEmpty());

    // The contact's documents are confirmed now: its entry goes, and so does its badge.
    for (ManagedObject *object :
         zqFetch(*main, u"DocumentSchema"_s, Predicate::fromFormat(u"contact == 'c-1'"_s)))
        DocumentSchema(object).setConfirmed(true);
    save();
    // The nodes keep their old text until the counts are taken again and applied. A grouped query
    // yields no row for a contact with no matching documents, so the old 2 for c-1 must not
    // survive this update.
    factory.updateBadgeCounts(tree, main.get());
    EXPECT_EQ(factory.badgeCount(u"c-1"_s), 0);
    // Confirming the two live documents of c-1 lowers filter/inbox from 7 to 5, k-1 from 2 to 1
    // and t-1 from 2 to 0. The second argument, now 3 instead of 0, puts the warning sign on the
    // settings node; nodes whose counts stayed the same are not reported.
    const QSet<QString> second = factory.applyBadges(tree, 3);
    for (const QString &uid : {u"c-1"_s, u"settings"_s, u"filter/inbox"_s, u"t-1"_s, u"k-1"_s})
        EXPECT_TRUE(second.contains(uid)) << uid.toStdString();
    for (const QString &uid : {u"c-2"_s, u"contacts/unassigned"_s, u"tags/unassigned"_s, u"filter/starred"_s})
        EXPECT_FALSE(second.contains(uid)) << uid.toStdString();
    EXPECT_FALSE(root.childNodeByUID(u"c-1"_s)->badge().has_value());
    EXPECT_EQ(root.childNodeByUID(u"settings"_s)->badge(), u"\u26A0\uFE0F"_s);
    // No value clears the warning just as 0 does.
    factory.applyBadges(tree, std::nullopt);
    EXPECT_FALSE(root.childNodeByUID(u"settings"_s)->badge().has_value());
}

// Without showUnconfirmed the contact nodes get no count, and a uid without an entry reads as 0.
TEST_F(ZRTreeFactoryBadgesTest, WithoutShowUnconfirmedOnlyFiltersAreCounted)
{
    fillLibrary();
    const QList<ZRTreeObjectPtr> tree = content(false);
    factory.updateBadgeCounts(tree, main.get());
    EXPECT_EQ(factory.badgeCount(u"filter/inbox"_s), 7);
    EXPECT_EQ(factory.badgeCount(u"c-1"_s), 0);
    // A null context leaves the earlier counts in place instead of clearing them.
    factory.updateBadgeCounts(tree, nullptr);
    EXPECT_EQ(factory.badgeCount(u"filter/inbox"_s), 7);
}

// One decimal is kept and a trailing zero dropped: 1234 gives 1.2K and 2000000 gives 2M. The unit
// is chosen before rounding, so 999999 becomes 1000K and not 1M. T is the largest unit here, so
// 7000000000000000 stays at 7000T.
TEST(ZRTreeFactoryCompactCountTest, CountsAreShortened)
{
    const std::pair<qint64, QString> cases[] = {{7, u"7"_s},
                                                {999, u"999"_s},
                                                {1000, u"1K"_s},
                                                {1234, u"1.2K"_s},
                                                {1500, u"1.5K"_s},
                                                {25000, u"25K"_s},
                                                {999999, u"1000K"_s},
                                                {2000000, u"2M"_s},
                                                {3500000000, u"3.5B"_s},
                                                {7000000000000000, u"7000T"_s}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(ZRTreeFactory::compactCount(count), text) << count;
}

} // namespace
