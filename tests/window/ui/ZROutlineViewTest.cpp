// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZROutlineView.h"

#include "SampleTree.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "window/ZRTreeItemModel.h"
#include "window/ui/ZRScrollView.h"
#include "window/ui/ZRTreeCellDelegate.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the outline view's saved scroll position, the tree cell delegate's static layout and
// action decisions, and the scroll view's delayed closing of the popover. The outline tests fill a
// model from sampleTree, show a small view and expand it, so that the vertical scroll bar gets a
// real range. The popover tests listen on the process-wide default notification center, where one
// and the same notification opens a popover when it carries a node and closes it when it carries
// none.
TEST(ZROutlineViewTest, SavedScrollPositionIsClampedToTheScrollableHeight)
{
    ZRTreeItemModel model(nullptr);
    model.setContent(sampleTree(60));
    ZROutlineView view(nullptr);
    view.setModel(&model);
    view.setItemDelegate(new ZRTreeCellDelegate(&view));
    view.resize(200, 200);
    view.show();
    view.expandAll();
    QCoreApplication::processEvents();
    const int maximum = view.verticalScrollBar()->maximum();
    // The first case below is meant to pass through unclamped, so the range has to be well above
    // 120.
    ASSERT_GT(maximum, 200);

    struct Case {
        int saved;
        int expected;
    };

    // The negative case has to stay last: it leaves the bar at 0, which the final check after the
    // loop relies on.
    const Case cases[] = {{120, 120}, {maximum + 500, maximum}, {-40, 0}};
    for (const Case &c : cases) {
        view.setSavedScrollPosition(QPoint(0, c.saved));
        view.restoreScrollPosition();
        EXPECT_EQ(view.verticalScrollBar()->value(), c.expected) << c.saved;
        // Restoring uses up the saved position, so a second restore has nothing to apply.
        EXPECT_FALSE(view.savedScrollPosition().has_value());
    }
    // Nothing saved: nothing moves.
    view.restoreScrollPosition();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST(ZRTreeCellDelegateTest, ReserveAndActionButtonFollowBadgeEditingAndHover)
{
    struct Case {
        bool badge;
        bool editable;
        bool inside;
        int reserve;
        bool button;
    };

    // The wide reserve of 46 applies when there is a badge, or when the title is editable and the
    // pointer is inside; otherwise it is 16. The button needs both editable and inside, whatever
    // the badge.
    const Case cases[] = {{true, true, false, 46, false},
                          {true, true, true, 46, true},
                          {true, false, true, 46, false},
                          {false, false, true, 16, false},
                          {false, true, false, 16, false},
                          {false, true, true, 46, true}};
    for (const Case &c : cases) {
        ZRTreeObject node;
        node.setBadge(c.badge ? std::optional(u"3"_s) : std::nullopt);
        node.setEditableTitle(c.editable);
        EXPECT_EQ(ZRTreeCellDelegate::reserve(node, c.inside), c.reserve);
        EXPECT_EQ(ZRTreeCellDelegate::showsActionButton(node, c.inside), c.button);
    }
}

TEST(ZRTreeCellDelegateTest, ActionButtonAsksForThePopoverOfDestinationNodesOnly)
{
    const QList<ZRTreeObjectPtr> tree = sampleTree();
    QObject sender;
    QList<const void *> objects;
    ZqNotificationCenter::defaultCenter()
        .addObserver(&sender, zq_showTreeItemPopover, nullptr, [&](const ZqNotification &n) {
            objects.append(n.object);
            EXPECT_EQ(n.userInfo.value(u"sender"_s).value<QObject *>(), &sender);
        });
    ZRTreeObject *tag = tree[3]->children().front().get();
    ZRTreeCellDelegate::doAction(*tag, &sender);
    ZRTreeCellDelegate::doAction(*tree[0], &sender);
    // The observer captures local variables by reference, so it has to be gone before they are.
    ZqNotificationCenter::defaultCenter().removeObserver(&sender);
    // A single entry shows that the call for tree[0] posted nothing.
    EXPECT_EQ(objects, QList<const void *>{tag});
}

TEST(ZRScrollViewTest, PopoverClosesOnceAfterTheLastScrollMovement)
{
    ZRTreeItemModel model(nullptr);
    model.setContent(sampleTree(60));
    ZROutlineView view(nullptr);
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    view.expandAll();
    new ZRScrollView(&view);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> closes;
    ZqNotificationCenter::defaultCenter().addObserver(&view,
                                                      zq_showTreeItemPopover,
                                                      nullptr,
                                                      [&](const ZqNotification &n) {
                                                          if (!n.object)
                                                              closes.append(clock.elapsed());
                                                      });
    qint64 last = 0;
    // The moves come 50 ms apart, closer than the closing delay, so each one has to push the
    // closing further back.
    for (int i = 1; i <= 5; ++i) {
        view.verticalScrollBar()->setValue(i * 10);
        last = clock.elapsed();
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closes.isEmpty(); }));
    // Leaves time for a second, unwanted close to arrive before the count is checked.
    QTest::qWait(300);
    ZqNotificationCenter::defaultCenter().removeObserver(&view);
    ASSERT_EQ(closes.size(), 1);
    // Measured from the fifth move. A delay counted from the first move would end about 200 ms too
    // early and fail here.
    EXPECT_GE(closes.front() - last, 140);
}

} // namespace
