// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZqListedView.h"

#include "foundation/ui/ZqViewControllerBase.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace
{

// A panel whose view has a fixed height.
class FixedPanel : public ZqViewControllerBase
{
public:
    explicit FixedPanel(int height)
        : m_height(height)
    {
    }

protected:
    QWidget *loadView() override
    {
        auto *made = new QWidget;
        // The width 318 differs from the stack's 300, so the width check in the stacking test
        // holds only if the stack itself resizes each panel; the height is what the positions are
        // computed from.
        made->resize(318, m_height);
        return made;
    }

private:
    int m_height;
};

ZqListedView::Controllers panelsOf(std::initializer_list<int> heights)
{
    ZqListedView::Controllers panels;
    for (int height : heights)
        panels.emplace_back(ZqViewControllerBase::create<FixedPanel>(height));
    return panels;
}

class ZqListedViewTest : public ::testing::Test
{
protected:
    ZqListedViewTest()
    {
        // The scroll tests count on this height: with 200 visible, a stack of 300 can scroll by at
        // most 100.
        stack.resize(300, 200);
        stack.show();
    }

    // Declared before the stack, so it is destroyed after it; a stack that was given this
    // controller as a raw pointer never outlives it.
    std::unique_ptr<ZqViewControllerBase> owner{ZqViewControllerBase::create<ZqViewControllerBase>()};
    ZqListedView stack;
};

} // namespace

TEST_F(ZqListedViewTest, StacksPanelsFromTheTopWithoutSpacing)
{
    stack.setViewControllers(panelsOf({57, 83, 40}));
    const std::vector<ZqViewControllerBase *> panels = stack.viewControllers();
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[0]->view()->y(), 0);
    EXPECT_EQ(panels[1]->view()->y(), 57);
    // Each top is the sum of the heights above: 57 + 83 = 140, and the last 40 brings the document
    // to 180.
    EXPECT_EQ(panels[2]->view()->y(), 140);
    EXPECT_EQ(stack.documentView()->height(), 180);
    for (ZqViewControllerBase *panel : panels)
        EXPECT_EQ(panel->view()->width(), stack.scrollArea()->viewport()->width());
}

TEST_F(ZqListedViewTest, GrowingPanelMovesThoseBelow)
{
    stack.setViewControllers(panelsOf({57, 83, 40}));
    const std::vector<ZqViewControllerBase *> panels = stack.viewControllers();
    // Only the panel's own view is resized and nothing is called on the stack, so the stack has to
    // notice the change itself. The tops become 100 and 100 + 83 = 183, the total 183 + 40 = 223.
    panels[0]->view()->resize(panels[0]->view()->width(), 100);
    EXPECT_EQ(panels[1]->view()->y(), 100);
    EXPECT_EQ(panels[2]->view()->y(), 183);
    EXPECT_EQ(stack.documentView()->height(), 223);
}

TEST_F(ZqListedViewTest, ReplacementKeepsTheScrollOriginWithinTheNewStack)
{
    struct OriginCase {
        const char *name;
        int stackHeight;
        int savedY;
        int expectedY;
    };

    // The largest origin is the stack height less the visible 200, and not below 0: 300 gives 100,
    // so 500 becomes 100, while 150 gives 0.
    const OriginCase cases[] = {
        {"ClampedToTheBottom", 300, 500, 100},
        {"ShorterThanTheView", 150, 500, 0},
        {"NegativeBecomesTop", 300, -20, 0},
        {"InsideKeptAsItWas", 300, 60, 60},
    };
    for (const OriginCase &c : cases) {
        SCOPED_TRACE(c.name);
        stack.setViewControllers(panelsOf({c.stackHeight}));
        // The expected origins hold only for this viewport height, so another one ends the test
        // here.
        ASSERT_EQ(stack.scrollArea()->viewport()->height(), 200);
        stack.restoreScrollOrigin(QPoint(0, c.savedY));
        EXPECT_EQ(stack.scrollOrigin(), QPoint(0, c.expectedY));
    }
}

TEST_F(ZqListedViewTest, RebuildKeepsTheVisiblePosition)
{
    stack.setViewControllers(panelsOf({200, 200}));
    // Two panels of 200 allow origins from 0 to 200, so 120 is kept without clamping before and
    // after the rebuild.
    stack.restoreScrollOrigin(QPoint(0, 120));
    stack.setViewControllers(panelsOf({200, 200}));
    EXPECT_EQ(stack.scrollOrigin(), QPoint(0, 120));
}

TEST_F(ZqListedViewTest, PanelsFollowTheOwnersObjectUntilTheyLeave)
{
    owner->setRepresentedObject(QStringLiteral("first"));
    stack.setViewController(owner.get());
    stack.setViewControllers(panelsOf({10, 10}));
    const std::vector<ZqViewControllerBase *> panels = stack.viewControllers();
    EXPECT_EQ(panels[0]->representedObject().toString(), QStringLiteral("first"));
    // The panels are already in place, so this checks that a later change reaches them, not just
    // the value present when they were added.
    owner->setRepresentedObject(QStringLiteral("second"));
    EXPECT_EQ(panels[1]->representedObject().toString(), QStringLiteral("second"));

    ZqListedView unowned;
    unowned.setViewControllers(panelsOf({10}));
    EXPECT_FALSE(unowned.viewControllers().front()->representedObject().isValid());
}
