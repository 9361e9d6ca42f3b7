// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ExtensionView.h"

#include "foundation/ui/ZqViewControllerBase.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Checks that a container shows a single embedded view, dropping earlier children, and that
// embedding a view resizes the window around it while its top edge stays put.
TEST(ExtensionViewTest, EmbeddingReplacesEveryEarlierChild)
{
    ExtensionView container;
    auto *byHand = new QLabel(QStringLiteral("by hand"), &container);
    auto *controller = ZqViewControllerBase::create<ZqViewControllerBase>();
    container.setContainerViewController(controller);
    // Reads the label after it was replaced, so embedding must detach it without deleting it at
    // once.
    EXPECT_NE(byHand->parentWidget(), &container);
    EXPECT_EQ(controller->view()->parentWidget(), &container);
    container.setContainerViewController(nullptr);
    EXPECT_EQ(controller->view()->parentWidget(), &container); // clearing leaves the view
    // Embedding the view that is already inside must not add it twice.
    container.setContainerViewController(controller);
    EXPECT_EQ(container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(ExtensionViewTest, TheWindowTakesTheViewsSizeAndKeepsItsTop)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without margins the container fills the window, so the window must end up exactly as large
    // as the view, 420 by 260.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new ExtensionView(&window);
    layout->addWidget(container);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    auto *view = new QWidget;
    view->resize(420, 260);
    container->setContainerView(view);
    EXPECT_EQ(window.size(), QSize(420, 260));
    EXPECT_EQ(window.geometry().top(), 100);
}
