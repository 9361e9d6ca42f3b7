// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeObject.h"

#include "../support/ZqLogRecorder.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "window/ZRImportTreeObject.h"
#include "window/ZRJournalTreeObject.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the tree node by itself, with trees put together by hand and no library behind them. A
// node owns its children through shared pointers, while the link back to the parent is weak and is
// set by updateParents() once the tree is complete. The uid is optional and falls back to the
// title, which affects lookup, equality and the description. Equality covers the whole subtree but
// leaves out what only decorates or orders a node.
ZRTreeObjectPtr node(const QString &uid, QList<ZRTreeObjectPtr> children = {})
{
    // The title differs from the uid, so a test that mixed the two up would fail.
    auto made = std::make_shared<ZRTreeObject>(uid + u" title"_s);
    made->setUid(uid);
    made->setChildren(std::move(children));
    return made;
}

TEST(ZRTreeObjectTest, NodeWithoutTitleIsUntitledAndAnswersItsTitleAsUid)
{
    ZRTreeObject untitled;
    EXPECT_EQ(untitled.title(), u"Untitled"_s);
    // Without a stored uid the title answers in its place; hasStoredUid() is the way to tell the
    // two apart.
    EXPECT_EQ(untitled.uid(), u"Untitled"_s);
    EXPECT_FALSE(untitled.hasStoredUid());
    untitled.setUid(u"all"_s);
    EXPECT_EQ(untitled.uid(), u"all"_s);
    untitled.clearUid();
    EXPECT_EQ(untitled.uid(), u"Untitled"_s);
    EXPECT_EQ(untitled.cellName(), u"DataCell"_s);
    EXPECT_EQ(untitled.imageName(), u"Action"_s);
    untitled.setSourceGroup(true);
    EXPECT_EQ(untitled.cellName(), u"HeaderCell"_s);
}

TEST(ZRTreeObjectTest, BadgeReadsNoneForZeroAndEmptyTexts)
{
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> read;
    };

    // The comparison is by text and not by number: exactly "0" reads as no badge, while "00" is
    // kept, and so is a sign that is no number at all.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {u""_s, std::nullopt},
                          {u"0"_s, std::nullopt},
                          {u"12"_s, u"12"_s},
                          {u"00"_s, u"00"_s},
                          {u"⚠"_s, u"⚠"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(u"(none)"_s).toStdString());
        ZRTreeObject badged(u"A"_s);
        badged.setBadge(c.stored);
        EXPECT_EQ(badged.badge(), c.read);
    }
}

TEST(ZRTreeObjectTest, TitleChangeIsLoggedAndPostedOnlyWhenTheTextChanges)
{
    ZRTreeObject renamed(u"Old"_s);
    renamed.setUid(u"contact-1"_s);
    int posts = 0;
    const auto token =
        ZqNotificationCenter::defaultCenter().addObserver(zq_setTreeNodeTitle,
                                                          &renamed,
                                                          nullptr,
                                                          [&](const ZqNotification &) { ++posts; });
    ZqLogRecorder log;

    // Setting the same text must neither post nor log, since listeners would otherwise do work for
    // nothing.
    renamed.setTitle(u"Old"_s);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(log.lines().empty());

    renamed.setTitle(u"New"_s);
    EXPECT_EQ(posts, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().message, u"ZRTreeObject: TITLE changed to 'New' (uid: contact-1)"_s);
    // The observer holds a reference to the local counter, and the default centre outlives this
    // test, so it has to be removed before returning.
    ZqNotificationCenter::defaultCenter().removeObserver(token);
}

TEST(ZRTreeObjectTest, EqualityIgnoresBadgeIconAndSorting)
{
    const Predicate starred = Predicate::fromFormat(u"star == TRUE"_s);
    // Every call makes a new child as well. With a shared child, dimming it in one copy would
    // change the other too, and the two would still compare equal.
    auto make = [&] {
        ZRTreeObjectPtr made = node(u"filter/starred"_s, {node(u"child"_s)});
        made->setPredicate(starred);
        return made;
    };
    const ZRTreeObjectPtr a = make();
    const ZRTreeObjectPtr b = make();
    // Badge, image and sorting are set on one side only; the nodes must stay equal, and equal
    // nodes must have equal hashes.
    b->setBadge(u"3"_s);
    b->setImageName(u"StarMarkTemplate"_s);
    b->setSorting(QList<SortDescriptor>{SortDescriptor{u"date"_s, true}});
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hashValue(), b->hashValue());

    // Each entry makes one difference on a fresh copy, so a failure points to one property. The
    // last two change only the children, which proves that the comparison goes down the tree.
    // Clearing the uid counts because uid() then answers the title, "filter/starred title".
    const std::function<void(ZRTreeObject &)> changes[] = {
        [](ZRTreeObject &n) { n.setDimmed(true); },
        [](ZRTreeObject &n) { n.setTitle(u"Other"_s); },
        [](ZRTreeObject &n) { n.clearUid(); },
        [](ZRTreeObject &n) { n.setPredicate(Predicate::fromFormat(u"star == FALSE"_s)); },
        [](ZRTreeObject &n) { n.setPredicate(std::nullopt); },
        [](ZRTreeObject &n) { n.children().front()->setDimmed(true); },
        [](ZRTreeObject &n) { n.appendChild(node(u"extra"_s)); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        const ZRTreeObjectPtr changed = make();
        changes[i](*changed);
        EXPECT_FALSE(a->isEqual(*changed));
    }
}

TEST(ZRTreeObjectTest, ChildNodeByUidSearchesDepthFirstAndNeverAnswersItself)
{
    // Two nodes share a uid on purpose. The one under "first" must be found although the other is
    // nearer to the root, because the search finishes a branch before it moves to the next
    // sibling.
    const ZRTreeObjectPtr grandchild = node(u"twin"_s);
    const ZRTreeObjectPtr laterTwin = node(u"twin"_s);
    const ZRTreeObjectPtr root = node(u"root"_s, {node(u"first"_s, {grandchild}), laterTwin});
    EXPECT_EQ(root->childNodeByUID(QVariant(u"twin"_s)), grandchild.get());
    EXPECT_EQ(root->childNodeByUID(u"first"_s), root->children().front().get());
    EXPECT_EQ(root->childNodeByUID(u"root"_s), nullptr);
    // A number or an invalid variant finds nothing.
    EXPECT_EQ(root->childNodeByUID(QVariant(42)), nullptr);
    EXPECT_EQ(root->childNodeByUID(QVariant()), nullptr);
}

TEST(ZRTreeObjectTest, EnumerationTellsWhetherTheBlockStopped)
{
    const ZRTreeObjectPtr root = node(u"root"_s, {node(u"a"_s, {node(u"a1"_s)}), node(u"b"_s)});
    QStringList visited;
    EXPECT_FALSE(root->enumerateChildrenRecursive([&](ZRTreeObject &n, bool &) { visited.append(n.uid()); }));
    // Parents come before their children, and the root itself is not visited.
    EXPECT_EQ(visited, (QStringList{u"a"_s, u"a1"_s, u"b"_s}));
    // The stop comes at the very last node, so the answer must come from the flag and not from
    // whether nodes were left over.
    EXPECT_TRUE(
        root->enumerateChildrenRecursive([](ZRTreeObject &n, bool &stop) { stop = n.uid() == u"b"_s; }));
    // Here the stop happens one level down and has to be passed up through the recursion.
    EXPECT_TRUE(
        root->enumerateChildrenRecursive([](ZRTreeObject &n, bool &stop) { stop = n.uid() == u"a1"_s; }));
}

TEST(ZRTreeObjectTest, UpdateParentsLinksTheSubtreeWeakly)
{
    // Held outside the block, so this node outlives its parent.
    ZRTreeObjectPtr child = node(u"child"_s);
    {
        const ZRTreeObjectPtr root = node(u"root"_s, {node(u"middle"_s, {child})});
        root->updateParents();
        EXPECT_EQ(child->parentNode(), root->children().front().get());
        EXPECT_EQ(root->children().front()->parentNode(), root.get());
        EXPECT_EQ(root->parentNode(), nullptr);
    }
    // The root went at the end of the block and took "middle" with it. The weak link then answers
    // null instead of pointing to a destroyed node.
    EXPECT_EQ(child->parentNode(), nullptr);
}

TEST(ZRTreeObjectTest, SubclassesAddTheDayAndTheDashboardTitle)
{
    ZRImportTreeObject imports(u"Recent"_s);
    imports.setUid(u"filter/recent"_s);
    EXPECT_EQ(imports.hashString(), u"filter/recent"_s);
    imports.dateString = u"2024-06-15T00:00:00"_s;
    // The date string is appended to the uid, so the same list on another day gives another hash
    // string.
    EXPECT_EQ(imports.hashString(), u"filter/recent2024-06-15T00:00:00"_s);

    ZRJournalTreeObject month(u"January"_s);
    // With no dashboard title set, the plain title is used.
    EXPECT_EQ(month.titleDashboard(), u"January"_s);
    month.privateTitleDashboard = u"January 2023"_s;
    EXPECT_EQ(month.titleDashboard(), u"January 2023"_s);
    // No uid was set, so the description shows the title in its place.
    EXPECT_EQ(month.description(), u"<ZRTreeObject: uid=January>"_s);
}

} // namespace
