// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRTableView.h"

#include "foundation/ui/ZRMenuDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// Drives a table view over a three-by-three model, in a window that also holds a line edit as a
// second place for the focus. A test that needs the view builds its own Table, acts through the
// header menu or the move calls, and reads the result back from column visibility, check marks,
// selection or focus. The window is shown just where real focus matters.
struct Table {
    Table()
        : model(3, 3)
    {
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Notes")});
        auto *layout = new QVBoxLayout(&window);
        table = new ZRTableView(&window);
        table->setModel(&model);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        layout->addWidget(table);
        field = new QLineEdit(&window);
        layout->addWidget(field);
    }

    int selectedRow() const
    {
        // selectedRows() lists a row only when it is selected across its columns, which is why the
        // constructor sets SelectRows. No selection gives -1.
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // Members are destroyed in reverse order, so the window and its child table go while the model
    // still exists.
    QStandardItemModel model;
    QWidget window;
    ZRTableView *table = nullptr;
    QLineEdit *field = nullptr;
};

QStringList titles(QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions())
        result << action->text();
    return result;
}

} // namespace

TEST(ZRTableViewTest, HeaderMenuListsColumnsUnderTheirMenuTitles)
{
    Table t;
    // The model's own header stays "Amount"; columns 0 and 2 get no title here and fall back to
    // their header labels.
    t.table->setColumn(1, {QStringLiteral("Gross amount"), std::nullopt});
    EXPECT_EQ(titles(t.table->headerMenu()), QStringList({"Date", "Gross amount", "Notes"}));
}

TEST(ZRTableViewTest, HeaderMenuTogglesColumnsAndTheirCheckMarks)
{
    Table t;
    QMenu *menu = t.table->headerMenu();
    QAction *notes = menu->actions().at(2);
    EXPECT_TRUE(notes->isChecked());
    notes->trigger();
    EXPECT_TRUE(t.table->isColumnHidden(2));
    // The menu is never popped up, so the signal is sent by hand before the check mark is read.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(notes->isChecked());
    notes->trigger();
    EXPECT_FALSE(t.table->isColumnHidden(2));
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(notes->isChecked());
}

TEST(ZRTableViewTest, SelectionMovesStopAtTheEnds)
{
    Table t;
    // With nothing selected, moving up leaves it so, while the first move down picks row 0.
    t.table->doMoveUp();
    EXPECT_EQ(t.selectedRow(), -1);
    t.table->doMoveDown();
    EXPECT_EQ(t.selectedRow(), 0);
    t.table->doMoveUp();
    EXPECT_EQ(t.selectedRow(), 0);
    t.table->doMoveDown();
    t.table->doMoveDown();
    EXPECT_EQ(t.selectedRow(), 2);
    t.table->doMoveDown();
    EXPECT_EQ(t.selectedRow(), 2);
}

TEST(ZRTableViewTest, MovingGivesTheFocusBackToTheTaggedField)
{
    Table t;
    t.field->setProperty("tag", 5);
    t.window.show();
    QApplication::setActiveWindow(&t.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window));
    t.field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.field->hasFocus(); }, 2000));
    EXPECT_EQ(ZRTableView::focusTag(t.field), 5);
    t.table->doMoveDown();
    EXPECT_EQ(t.selectedRow(), 0);
    // The wait accepts a focus that returns at once or only after events are served.
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.field->hasFocus(); }, 2000));
}

TEST(ZRTableViewTest, FocusTagComesFromTheNearestTaggedAncestor)
{
    QWidget outer;
    outer.setProperty("tag", 7);
    auto *inner = new QWidget(&outer);
    auto *leaf = new QWidget(inner);
    // A tag of 0 counts as none: the search from the leaf passes this widget and ends at 7.
    inner->setProperty("tag", 0);
    EXPECT_EQ(ZRTableView::focusTag(leaf), 7);
    QWidget untagged;
    EXPECT_EQ(ZRTableView::focusTag(&untagged), ZRTableView::fallbackFocusTag);
    EXPECT_EQ(ZRTableView::focusTag(nullptr), ZRTableView::fallbackFocusTag);
}

TEST(ZRTableViewTest, MenuDelegateIsAskedToUpdateTheHeaderMenu)
{
    struct Delegate : ZRMenuDelegate {
        int updates = 0;

        void updateMenuVisibility(QMenu *) override { ++updates; }
    } delegate;

    // Declared after the delegate, so the table is gone before the delegate it points to.
    Table t;
    t.table->setMenuDelegate(&delegate);
    Q_EMIT t.table->headerMenu()->aboutToShow();
    EXPECT_GE(delegate.updates, 1);
}
