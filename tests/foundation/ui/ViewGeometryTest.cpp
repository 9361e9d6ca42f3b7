// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>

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

TEST(ViewGeometryTest, OriginKeptInsideTheRoom)
{
    const QRect room(100, 50, 800, 600); // right edge 899, bottom edge 649
    const QSize size(200, 100);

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

TEST(ViewGeometryTest, CentreSettersKeepTheOtherAxis)
{
    struct CenterCase {
        const char *name;
        QRect frame;
        bool horizontal;
        double value;
        QPoint expectedOrigin;
    };

    const CenterCase cases[] = {
        {"XAtPositiveOrigin", QRect(0, 0, 20, 20), true, 30, QPoint(20, 0)},
        {"XKeepsANegativeY", QRect(0, -10, 20, 20), true, 30, QPoint(20, -10)},
        {"YKeepsANegativeX", QRect(-10, 0, 20, 20), false, 30, QPoint(-10, 20)},
        {"YWithOddWidth", QRect(-7, 0, 21, 20), false, 10.4, QPoint(-7, 0)},
        {"XRoundsTheValue", QRect(0, 0, 20, 20), true, 10.5, QPoint(1, 0)},
    };
    for (const CenterCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        view.setGeometry(c.frame);
        if (c.horizontal)
            zqSetCenterX(&view, c.value);
        else
            zqSetCenterY(&view, c.value);
        EXPECT_EQ(view.pos(), c.expectedOrigin);
        EXPECT_EQ(view.size(), c.frame.size());
    }
}

TEST(ViewGeometryTest, FitInSizeShrinksWithProportionsAndNeverGrows)
{
    struct FitCase {
        const char *name;
        QSize size;
        QSizeF bound;
        QSize expected;
    };

    const FitCase cases[] = {
        {"TallerThanTheBound", QSize(100, 200), QSizeF(300, 100), QSize(50, 100)},
        {"WiderThanTheBound", QSize(200, 100), QSizeF(100, 300), QSize(100, 50)},
        {"BothTooLargeHeightFirst", QSize(400, 200), QSizeF(100, 100), QSize(100, 50)},
        {"AlreadyInside", QSize(40, 30), QSizeF(100, 100), QSize(40, 30)},
        {"WidthEqualToTheBound", QSize(100, 30), QSizeF(100, 100), QSize(100, 30)},
        {"ThirdsStayWithinTheBound", QSize(300, 100), QSizeF(100, 100), QSize(100, 33)},
        {"ZeroHeight", QSize(200, 0), QSizeF(100, 100), QSize(100, 0)},
        {"ZeroWidth", QSize(0, 200), QSizeF(100, 100), QSize(0, 100)},
        {"FractionalBound", QSize(100, 100), QSizeF(50.5, 80), QSize(50, 50)},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        view.setGeometry(QRect(QPoint(7, 9), c.size));
        zqFitInSize(&view, c.bound);
        EXPECT_EQ(view.size(), c.expected);
        EXPECT_EQ(view.pos(), QPoint(7, 9));
    }
}

TEST(ViewGeometryTest, StretchSwitchesBetweenExpandingAndTheDefaultPolicy)
{
    QWidget view;
    EXPECT_EQ(zqSetStretch(&view, true), &view);
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(view.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    zqSetStretch(&view, false);
    EXPECT_EQ(view.sizePolicy(), QWidget().sizePolicy());
}

TEST(ViewGeometryTest, SizeToFitKeepsTheNamedEdges)
{
    struct FitCase {
        const char *name;
        Qt::Edges kept;
    };

    const FitCase cases[] = {
        {"LeftAndTop", {}},
        {"Right", Qt::RightEdge},
        {"Bottom", Qt::BottomEdge},
        {"RightAndBottom", Qt::RightEdge | Qt::BottomEdge},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto *label = new QLabel(QStringLiteral("A label text that is wider than ten pixels"), &parent);
        const QRect before(100, 80, 10, 4);
        label->setGeometry(before);
        zqSizeToFit(label, c.kept);
        const QRect after = label->geometry();
        EXPECT_EQ(after.size(), label->sizeHint());
        EXPECT_EQ(c.kept & Qt::RightEdge ? after.right() : after.left(),
                  c.kept & Qt::RightEdge ? before.right() : before.left());
        EXPECT_EQ(c.kept & Qt::BottomEdge ? after.bottom() : after.top(),
                  c.kept & Qt::BottomEdge ? before.bottom() : before.top());
    }
}

TEST(ViewGeometryTest, FirstResponderIsTheWindowsFocusWidget)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *hidden = new QLineEdit(&window);
    hidden->hide();
    window.show();
    second->setFocus();
    EXPECT_TRUE(zqIsFirstResponder(second));
    EXPECT_FALSE(zqIsFirstResponder(first));
    EXPECT_FALSE(zqIsFirstResponder(&window));
    EXPECT_FALSE(zqIsFirstResponder(hidden));
    EXPECT_FALSE(zqIsFirstResponder(nullptr));
    first->setFocus();
    EXPECT_TRUE(zqIsFirstResponder(first));
    EXPECT_FALSE(zqIsFirstResponder(second));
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

    QString dump = QStringLiteral("before\n");
    zqDumpView(&root, 0, dump);
    EXPECT_EQ(dump,
              QStringLiteral("before\n"
                             "[ 0] QWidget {{0, 0}, {300, 200}}\n"
                             "--[ 1] QLabel {{10, 20}, {30, 40}}\n"
                             "****[ 2] QWidget {{1, 2}, {3, 4}}\n"
                             "**[ 1] QWidget {{-5, 0}, {1, 2}}\n"));
}
