// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <gtest/gtest.h>

// Checks helpers for placing a rectangle inside another and for searching and printing a widget
// tree. Trees are built by hand and never shown, and the printed text is compared as a whole, so
// indentation, order and line ends count.
TEST(ViewGeometryTest, OriginKeptInsideTheRoom)
{
    const QRect room(100, 50, 800, 600); // right edge 899, bottom edge 649
    const QSize size(200, 100);

    // A frame of 200 by 100 may start at most at 100 + 800 - 200 = 700 across and 50 + 600 - 100 =
    // 550 down. The axes are limited separately, so (850, 200) changes in x alone.
    const struct {
        QPoint origin;
        QPoint kept;
    } cases[] = {
        {{300, 200}, {300, 200}}, // inside: unchanged
        {{850, 200}, {700, 200}}, // past the right edge
        {{300, 600}, {300, 550}}, // past the bottom edge
        {{880, 640}, {700, 550}}, // past both
        {{20, 10}, {100, 50}},    // before the left and top edges
    };

    for (const auto &c : cases)
        EXPECT_EQ(zqOriginKeptInside(c.origin, size, room), c.kept) << c.origin.x() << "," << c.origin.y();
    // A frame larger than the room starts at its top left corner.
    EXPECT_EQ(zqOriginKeptInside({500, 500}, QSize(1000, 700), room), QPoint(100, 50));
}

TEST(ViewGeometryTest, TreeSearches)
{
    QWidget root;
    auto *middle = new QWidget(&root);
    auto *label = new QLabel(middle);
    EXPECT_EQ(zqDescendantOrSelf<QLabel>(&root), label);
    // The search begins with the widget itself, and a label is a QWidget, so it finds itself and
    // not its parent.
    EXPECT_EQ(zqAncestorOrSelf<QWidget>(label), label);
    EXPECT_EQ(zqFindSubViewByClassName(&root, QStringLiteral("QLabel")), label);
    EXPECT_EQ(zqFindSubViewByClassName(&root, QStringLiteral("QFrame")), nullptr); // no subclass match
    EXPECT_EQ(zqShowSubviews(&root), QStringLiteral("QWidget\n\tQWidget\n\t\tQLabel\n"));
}

TEST(ViewGeometryTest, DumpMarksHiddenAndTransparentViews)
{
    QWidget root;
    root.setGeometry(0, 0, 300, 200);
    auto *shown = new QLabel(&root);
    shown->setGeometry(10, 20, 30, 40);
    auto *hidden = new QWidget(&root);
    hidden->setGeometry(-5, 0, 1, 2);
    hidden->hide();
    auto *transparent = new QWidget(shown);
    transparent->setGeometry(1, 2, 3, 4);
    auto *effect = new QGraphicsOpacityEffect(transparent);
    effect->setOpacity(0);
    transparent->setGraphicsEffect(effect);

    // Starts with text in it to show that the dump is appended and does not replace what is there.
    QString dump = QStringLiteral("before\n");
    zqDumpView(&root, 0, dump);
    // A level adds two characters of indent: dashes normally, asterisks if the view is hidden or
    // has an opacity of 0. So the transparent widget at level 2 gets four asterisks. It follows
    // its parent label directly, ahead of the label's hidden sibling. The root is never shown, so
    // isVisible() would be false throughout; the dashes of the label show that the dump does not
    // go by that.
    EXPECT_EQ(dump,
              QStringLiteral("before\n"
                             "[ 0] QWidget {{0, 0}, {300, 200}}\n"
                             "--[ 1] QLabel {{10, 20}, {30, 40}}\n"
                             "****[ 2] QWidget {{1, 2}, {3, 4}}\n"
                             "**[ 1] QWidget {{-5, 0}, {1, 2}}\n"));
}
