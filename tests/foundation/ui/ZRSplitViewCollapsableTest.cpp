// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRSplitViewCollapsable.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

// Checks how a split view collapses its second pane, restores it and reports the change. The
// fixture joins a 600 pixel wide view to a toggle button and a group widget, both of which follow
// the collapsed state. Collapsing by the toggle remembers the divider position, and restoring
// returns there as far as the minimum of the second pane allows.
struct Collapsable {
    Collapsable()
    {
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        split.setToggleButton(&toggle);
        split.setToggleGroupView(&group);
        split.resize(600, 300);
        split.show();
        group.show();
    }

    // The button and the group come before the split view, which holds their addresses, so they
    // are destroyed after it.
    QPushButton toggle;
    QWidget group;
    ZRSplitViewCollapsable split;
};

} // namespace

TEST(ZRSplitViewCollapsableTest, CollapseAndRestoreReturnToTheRememberedDivider)
{
    Collapsable view;
    QSignalSpy changes(&view.split, &ZRSplitViewCollapsable::isCollapsedChanged);
    view.split.setDividerPosition(300);
    view.split.doToggleCollapse();
    EXPECT_TRUE(view.split.isCollapsed());
    EXPECT_EQ(view.split.sizes().at(1), 0);
    EXPECT_TRUE(view.toggle.isChecked());
    // The group is visible while the pane is collapsed and hidden once it is restored.
    EXPECT_FALSE(view.group.isHidden());
    EXPECT_DOUBLE_EQ(view.split.lastDividerPosition(), 300);

    view.split.doToggleCollapse();
    EXPECT_FALSE(view.split.isCollapsed());
    EXPECT_EQ(view.split.dividerPosition(), 300);
    EXPECT_FALSE(view.toggle.isChecked());
    EXPECT_TRUE(view.group.isHidden());
    // One signal for collapsing and one for restoring.
    EXPECT_EQ(changes.count(), 2);
}

TEST(ZRSplitViewCollapsableTest, RestoreGoesNoFurtherThanTheRoomLeft)
{
    Collapsable view;
    view.split.setMinRight(250);
    view.split.setDividerPosition(300);
    view.split.doToggleCollapse();
    view.split.resize(500, 300);
    EXPECT_EQ(view.split.sizes().at(1), 0);
    view.split.doToggleCollapse();
    // The remembered 300 no longer fits: a width of 500 less the minimum of 250 leaves 250.
    EXPECT_EQ(view.split.dividerPosition(), 250);
}

TEST(ZRSplitViewCollapsableTest, RestoreWithNothingRememberedLeavesRoomForTheMinimum)
{
    Collapsable view;
    view.split.setMinRight(120);
    view.split.dragDivider(600); // dragged to the far right: collapsed without remembering
    EXPECT_TRUE(view.split.isCollapsed());
    EXPECT_TRUE(view.toggle.isChecked());
    view.split.doToggleCollapse();
    // With no position to return to, the divider goes to 600 - 120 = 480, which gives the second
    // pane its minimum.
    EXPECT_EQ(view.split.dividerPosition(), 480);
    EXPECT_FALSE(view.toggle.isChecked());
}

TEST(ZRSplitViewCollapsableTest, ObserversHearOnlyRealChanges)
{
    Collapsable view;
    QSignalSpy changes(&view.split, &ZRSplitViewCollapsable::isCollapsedChanged);
    // Neither drag collapses the pane, so moving the divider alone sends no signal.
    view.split.dragDivider(200);
    view.split.dragDivider(250);
    EXPECT_EQ(changes.count(), 0);
    view.split.dragDivider(600);
    // Resizing keeps the collapsed state and adds no signal. The first pane gets 640 less the
    // divider's 1 pixel.
    view.split.resize(640, 300);
    EXPECT_EQ(changes.count(), 1);
    // While collapsed, the first pane fills the view.
    EXPECT_EQ(view.split.sizes().at(0), 639);
}

TEST(ZRSplitViewCollapsableTest, OnlyTheSecondOfTwoPanesCollapses)
{
    ZRSplitViewCollapsable single;
    single.addWidget(new QWidget);
    EXPECT_FALSE(single.canCollapseSubview(0));
    // With a single pane there is no second one to collapse, so index 1 is refused until another
    // is added.
    EXPECT_FALSE(single.canCollapseSubview(1));
    single.addWidget(new QWidget);
    EXPECT_TRUE(single.canCollapseSubview(1));
    EXPECT_FALSE(single.canCollapseSubview(0));
}
