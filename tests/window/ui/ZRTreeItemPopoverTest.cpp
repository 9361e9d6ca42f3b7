// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeItemPopover.h"

#include "TreeActionsSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZqLazyTextField.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTrashTreeObject.h"
#include "window/ui/ZRScrollView.h"
#include "window/ui/ZRSettingsPopoverView.h"
#include "window/ui/ZRTreeCellDelegate.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Opens settings popovers the way a row's action button does and checks their place, their content
// and how they close. Tests insert records into a test library, save it, wrap a record in a node
// with the same uid and pass that node to request(). The popover object answers through the
// provider, which supplies the library and the window, and the tests read the result from
// currentPopover() and content().
struct ZRTreeItemPopoverTest : ::testing::Test {
    ZRTreeItemPopoverTest()
    {
        window.setGeometry(100, 250, 400, 300);
        // The popover member was already built with this provider, so library and view are filled
        // in before the first request rather than before its construction.
        provider.library = library;
        provider.view = &window;
        window.show();
        // The tests compare global positions, which are dependable only once the window is really
        // on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <typename Node> std::shared_ptr<Node> nodeFor(const BaseSchema &record)
    {
        auto node = std::make_shared<Node>(record.title());
        // The uid ties the node to its record; the title alone would not identify it.
        node->setUid(record.uid());
        node->setEditableTitle(true);
        return node;
    }

    // What the action button of a row posts.
    static void request(ZRTreeObject &node, QWidget *sender = nullptr, const QRect &rect = {})
    {
        ZRTreeCellDelegate::doAction(node, sender, rect);
        // Runs the event loop briefly, so that work queued by the request is done before the test
        // looks at the result.
        QTest::qWait(10);
    }

    // Null when no popover is open, so callers check for one before using the content.
    ZRSettingsPopoverView *content() const
    {
        return popover.currentPopover() ? popover.currentPopover()->findChild<ZRSettingsPopoverView *>()
                                        : nullptr;
    }

    std::shared_ptr<TestTreeLibrary> library = std::make_shared<TestTreeLibrary>();
    QWidget window;
    TestTreeProvider provider;
    // Declared last and so destroyed first, while the provider it refers to and the window still
    // exist.
    ZRTreeItemPopover popover{provider};
};

} // namespace

TEST_F(ZRTreeItemPopoverTest, FallbackAnchorSitsLeftOfTheRightEdge)
{
    // For a 400 by 300 area the 50-pixel square starts 100 pixels before the right edge, at 300,
    // and is centred vertically: (300 - 50) / 2 = 125.
    EXPECT_EQ(ZRTreeItemPopover::fallbackAnchor(QRect(0, 0, 400, 300)), QRect(300, 125, 50, 50));
}

TEST_F(ZRTreeItemPopoverTest, TheButtonOpensTheNodesPopoverToItsRight)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Shop"_s);
    library->save();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    const QRect button(200, 140, 18, 18);
    request(*node, &window, button);
    ASSERT_NE(popover.currentPopover(), nullptr);
    EXPECT_TRUE(popover.currentPopover()->isVisible());
    ASSERT_NE(content(), nullptr);
    EXPECT_NE(content()->ibanField(), nullptr);
    const QRect anchor(window.mapToGlobal(button.topLeft()), button.size());
    const QRect shown = popover.currentPopover()->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. With the window at
    // (100, 250) the anchor covers columns 300 to 317, and the popover starts at 318.
    EXPECT_EQ(shown.left(), anchor.right() + 1);
    EXPECT_EQ(shown.top(), anchor.center().y() - shown.height() / 2);
    EXPECT_EQ(shown.size(), popover.currentPopover()->sizeHint());
}

TEST_F(ZRTreeItemPopoverTest, WithoutAButtonItOpensAtTheFallbackAnchor)
{
    CategorySchema category = library->insert<CategorySchema>(u"Travel"_s);
    library->save();
    const auto node = nodeFor<ZRCategoryTreeObject>(category);
    request(*node);
    ASSERT_NE(popover.currentPopover(), nullptr);
    // The fallback anchor spans 300 to 349 in the window, so the popover begins at 350.
    EXPECT_EQ(popover.currentPopover()->geometry().left(), window.mapToGlobal(QPoint(350, 0)).x());
    // The IBAN field belongs to contacts; a category's content has none.
    EXPECT_EQ(content()->ibanField(), nullptr);
}

TEST_F(ZRTreeItemPopoverTest, ASecondRequestReusesThePopoverWithNewContent)
{
    ContactSchema first = library->insert<ContactSchema>(u"First"_s);
    CategorySchema second = library->insert<CategorySchema>(u"Second"_s);
    library->save();
    const auto firstNode = nodeFor<ZRContactTreeObject>(first);
    const auto secondNode = nodeFor<ZRCategoryTreeObject>(second);
    request(*firstNode, &window, QRect(10, 10, 18, 18));
    QFrame *shown = popover.currentPopover();
    request(*secondNode, &window, QRect(10, 100, 18, 18));
    EXPECT_EQ(popover.currentPopover(), shown);
    // The first content must have left the frame by now, or two views would be found.
    EXPECT_EQ(shown->findChildren<ZRSettingsPopoverView *>().size(), 1);
    EXPECT_EQ(content()->titleField()->text(), u"Second"_s);
}

TEST_F(ZRTreeItemPopoverTest, NodesWithoutRecordShowNothing)
{
    ZRTrashTreeObject trash(u"Trash"_s);
    trash.setUid(u"trash"_s);
    request(trash, &window, QRect(10, 10, 18, 18));
    // The trash node has a uid but no record to edit, so no popover is created.
    EXPECT_EQ(popover.currentPopover(), nullptr);
}

TEST_F(ZRTreeItemPopoverTest, OkAndScrollingCloseThePopover)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Shop"_s);
    library->save();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    request(*node, &window, QRect(10, 10, 18, 18));
    ASSERT_NE(content(), nullptr);
    content()->okButton()->click();
    // OK takes effect at once, without a turn of the event loop.
    EXPECT_EQ(popover.currentPopover(), nullptr);

    request(*node, &window, QRect(10, 10, 18, 18));
    ASSERT_NE(popover.currentPopover(), nullptr);
    // A stack object with a parent: it is destroyed before the window and leaves its list of
    // children, so it is not deleted twice.
    QScrollArea area(&window);
    auto *scroll = new ZRScrollView(&area);
    scroll->scrollViewDidScroll();
    // Scrolling closes the popover later, from the event loop, so it is still open right after the
    // call.
    EXPECT_NE(popover.currentPopover(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.currentPopover() == nullptr; }));
}

TEST_F(ZRTreeItemPopoverTest, AClickOutsideForgetsThePopover)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Shop"_s);
    library->save();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    request(*node, &window, QRect(10, 10, 18, 18));
    ASSERT_NE(popover.currentPopover(), nullptr);
    // Closes the frame directly, not through the popover object, which must still notice and
    // report null, so that the next request opens one again.
    popover.currentPopover()->close();
    EXPECT_EQ(popover.currentPopover(), nullptr);
    request(*node, &window, QRect(10, 10, 18, 18));
    EXPECT_NE(popover.currentPopover(), nullptr);
}
