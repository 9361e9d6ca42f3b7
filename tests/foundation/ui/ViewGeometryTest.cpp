// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(ViewGeometryTest, SettersRoundPositionsAndCeilSizes)
{
    QWidget view;
    view.setGeometry(0, 0, 10, 10);
    zqSetWidth(&view, 10.2);
    EXPECT_EQ(view.width(), 11);
    zqSetLeft(&view, 10.5);
    EXPECT_EQ(view.x(), 11);
    zqSetLeft(&view, -10.5);
    EXPECT_EQ(view.x(), -11);
    zqSetRight(&view, 50);
    EXPECT_EQ(view.x(), 39);
    zqSetSizeWithAspectFit(&view, QSizeF(5.5, 100));
    EXPECT_EQ(view.width(), 6);
}

TEST(ViewGeometryTest, PackingStacksVisibleChildren)
{
    QWidget view;
    for (int i = 0; i < 3; ++i)
        (new QWidget(&view))->setGeometry(0, 0, 30, 20);
    auto *hidden = new QWidget(&view);
    hidden->setGeometry(0, 0, 30, 20);
    hidden->hide();
    EXPECT_EQ(zqPackVertically(&view, 5), 70);
    const QList<QWidget *> children = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.at(0)->y(), 0);
    EXPECT_EQ(children.at(2)->y(), 50);
    EXPECT_EQ(zqPackHorizontally(&view, 2, 4), 100);
    EXPECT_EQ(view.width(), 98);
}

TEST(ViewGeometryTest, TreeSearches)
{
    QWidget root;
    auto *middle = new QWidget(&root);
    auto *label = new QLabel(middle);
    EXPECT_EQ(zqDescendantOrSelf<QLabel>(&root), label);
    EXPECT_EQ(zqAncestorOrSelf<QWidget>(label), label);
    EXPECT_EQ(zqFindSubViewByClassName(&root, QStringLiteral("QLabel")), label);
    EXPECT_EQ(zqFindSubViewByClassName(&root, QStringLiteral("QFrame")), nullptr); // no subclass match
    EXPECT_EQ(zqShowSubviews(&root), QStringLiteral("QWidget\n\tQWidget\n\t\tQLabel\n"));
    zqRemoveAllSubviews(&root);
    EXPECT_TRUE(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
}
