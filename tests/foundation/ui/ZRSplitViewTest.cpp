// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRSplitView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Checks the limits a split view of two panes puts on its divider, and how the panes share the
// width when the view is resized. The fixture is 600 pixels wide by default, and the expected
// positions follow from that width. Limits arrive through setters or named keys, and then apply to
// drags, to mouse moves on the handle and to resizing.
struct TwoPanes {
    explicit TwoPanes(int width = 600)
    {
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        split.resize(width, 300);
        split.show();
    }

    ZRSplitView split;
};

} // namespace

TEST(ZRSplitViewTest, OnlyMinLeftDerivesTheOtherLimits)
{
    TwoPanes panes;
    ASSERT_TRUE(panes.split.setValueForUndefinedKey(QStringLiteral("minleft"), 200));
    EXPECT_DOUBLE_EQ(panes.split.minLeft(), 200);
    // Derived from the width, 600 - 200 = 400. The limits checked below keep the full width and
    // zero.
    EXPECT_DOUBLE_EQ(panes.split.maxRight(), 400);
    EXPECT_DOUBLE_EQ(panes.split.maxLeft(), 600);
    EXPECT_DOUBLE_EQ(panes.split.minRight(), 0);
    panes.split.dragDivider(50);
    EXPECT_EQ(panes.split.dividerPosition(), 200);
}

TEST(ZRSplitViewTest, InterfaceKeysSetTheLimits)
{
    TwoPanes panes;
    // The top and bottom keys set the same limits as left and right, and 100 counts as true for
    // fixBottom.
    for (const char *key : {"mintop", "maxtop", "minbottom", "maxbottom", "fixBottom"})
        EXPECT_TRUE(panes.split.setValueForUndefinedKey(QString::fromLatin1(key), 100));
    EXPECT_DOUBLE_EQ(panes.split.minLeft(), 100);
    // The value given for maxbottom holds here, not the 500 that mintop alone would derive.
    EXPECT_DOUBLE_EQ(panes.split.maxRight(), 100);
    EXPECT_TRUE(panes.split.fixRight());
    EXPECT_FALSE(panes.split.setValueForUndefinedKey(QStringLiteral("colour"), 1));
}

TEST(ZRSplitViewTest, DragsStayWithinTheLimitsAndTheMinimumWins)
{
    TwoPanes panes;
    panes.split.setMinLeft(150);
    panes.split.setMinRight(200);
    panes.split.dragDivider(590);
    // The second pane needs 200, so the drag to 590 stops at 600 - 200 = 400.
    EXPECT_EQ(panes.split.dividerPosition(), 400);
    panes.split.dragDivider(10);
    EXPECT_EQ(panes.split.dividerPosition(), 150);
    panes.split.setMaxLeft(100); // crosses the minimum
    panes.split.dragDivider(300);
    EXPECT_EQ(panes.split.dividerPosition(), 150);
}

TEST(ZRSplitViewTest, TheDividerHandleDragsThroughTheLimits)
{
    TwoPanes panes;
    panes.split.setMinLeft(200);
    panes.split.setDividerPosition(300);
    // QSplitter counts a hidden handle at index 0; the one between the two panes is index 1.
    QSplitterHandle *handle = panes.split.handle(1);
    ASSERT_NE(handle, nullptr);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 10));
    // Positions are relative to the handle, so -250 from 300 aims at 50, and the minimum of 200
    // stops it. The left button must be among the held buttons, or the handle ignores the move.
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(-250, 10),
                     handle->mapToGlobal(QPointF(-250, 10)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-250, 10));
    EXPECT_EQ(panes.split.dividerPosition(), 200);
}

TEST(ZRSplitViewTest, FixedSecondPaneKeepsItsSizeWhenTheViewGrows)
{
    for (bool fix : {true, false}) {
        SCOPED_TRACE(fix);
        TwoPanes panes;
        panes.split.setFixRight(fix);
        panes.split.setDividerPosition(400);
        // The divider takes 1 pixel: 400 + 1 + 199 = 600.
        ASSERT_EQ(panes.split.sizes(), QList<int>({400, 199}));
        panes.split.resize(800, 300);
        // At 800, a fixed second pane keeps 199 and the first gets the rest, 600. Otherwise the
        // first keeps 400 and the second grows to 399.
        if (fix)
            EXPECT_EQ(panes.split.sizes(), QList<int>({600, 199}));
        else
            EXPECT_EQ(panes.split.sizes(), QList<int>({400, 399}));
        panes.split.resize(300, 300);
        // At 300, the fixed pane still has its 199, leaving 100. Without fixing, the first pane's
        // 400 no longer fits, so it takes 299 and leaves nothing for the second.
        if (fix)
            EXPECT_EQ(panes.split.sizes(), QList<int>({100, 199}));
        else
            EXPECT_EQ(panes.split.sizes(), QList<int>({299, 0}));
    }
}

TEST(ZRSplitViewTest, ResizingClampsBothPanes)
{
    TwoPanes panes;
    panes.split.setMaxLeft(250);
    panes.split.setDividerPosition(400);
    panes.split.resize(700, 300);
    // The view grew, yet the first pane ends at its maximum of 250 and not at the requested 400.
    EXPECT_EQ(panes.split.sizes().at(0), 250);
}

TEST(ZRSplitViewTest, ThePaneCountIsChecked)
{
    ZRSplitView split;
    split.addWidget(new QWidget);
    // The result depends on the number of panes, as the same text passes once the second pane is
    // added.
    EXPECT_FALSE(split.checkTwoPanes("self.subviews.count == 2"));
    split.addWidget(new QWidget);
    EXPECT_TRUE(split.checkTwoPanes("self.subviews.count == 2"));
    EXPECT_DOUBLE_EQ(split.dividerThickness(), 1.0);
}
