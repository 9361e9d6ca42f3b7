// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRColumnsConfigView.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ExportTestSupport.h"
#include "export/ui/ZRExportDialog.h"
#include "foundation/ZqJsonParser.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the column list as a user would, by ticking, renaming and moving rows, and checks what
// the model hands to its host. The view works on the model, and a signal spy collects each
// columnsEdited list. The tests read the result through handedColumns(), which expects exactly one
// signal, so a test with several edits has to clear the spy between them. The last test goes
// through the whole export dialog and reads the stored JSON.
class ZRColumnsConfigViewTest : public ExportFixture
{
protected:
    // The members exist before this body runs, so the spy already listens while the columns are
    // loaded. No stored list is given, which leaves the default columns.
    ZRColumnsConfigViewTest()
    {
        model.loadColumns(std::nullopt);
        view.resize(300, 600);
        view.show();
    }

    // The one list the host was handed.
    QList<ColumnConfig> handedColumns() const
    {
        // ASSERT macros need a void function, so a wrong count is recorded here and the callers
        // check the size of the list before they index it.
        EXPECT_EQ(edits.count(), 1);
        if (edits.isEmpty())
            return {};
        QList<ColumnConfig> columns;
        // An entry that cannot be read becomes a default column instead of being skipped, so the
        // positions still match the rows.
        for (const ZqJsonValue &entry : edits.last().first().value<ZqJsonValue::Array>())
            columns.append(ColumnConfig::fromDictionary(entry).value_or(ColumnConfig{}));
        return columns;
    }

    // Opens the title editor of the row, types the text and ends with the key.
    void editTitle(int row, const QString &text, Qt::Key key)
    {
        QListWidgetItem *item = view.item(row);
        view.setCurrentItem(item);
        view.editItem(item);
        auto *editor = qobject_cast<QLineEdit *>(view.indexWidget(view.model()->index(row, 0)));
        // Leaves only this helper, not the calling test, which then finds no signal in
        // handedColumns().
        ASSERT_TRUE(editor);
        // With the old title selected, the typed text replaces it instead of being added to it.
        editor->selectAll();
        // A null text means no change: the End key only moves the cursor, and the title stays as
        // it was.
        if (text.isNull())
            QTest::keyClick(editor, Qt::Key_End);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
        // Return commits on the delegate's next turn of the event loop.
        if (edits.isEmpty())
            edits.wait(2000);
    }

    // The order matters: the view and the spy take the model's address, and they are destroyed
    // before it because members go in reverse.
    ColumnsConfigViewModel model{library};
    ZRColumnsConfigView view{&model};
    QSignalSpy edits{&model, &ColumnsConfigViewModel::columnsEdited};
};

TEST_F(ZRColumnsConfigViewTest, RowsShowTheColumnsWithTheirVisibility)
{
    ASSERT_EQ(view.count(), model.columns().size());
    for (int row = 0; row < view.count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view.item(row)->text(), model.columns()[row].title);
        // The tick is the opposite of hidden: an unticked row is a hidden column.
        EXPECT_EQ(view.item(row)->checkState() == Qt::Unchecked, model.columns()[row].hidden);
    }
    // Filling the rows sets texts and check states too, and that must not be reported as an edit.
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(ZRColumnsConfigViewTest, UntickingARowHidesItsColumnOnce)
{
    const int row = 2; // "date", shown by default
    ASSERT_EQ(view.item(row)->checkState(), Qt::Checked);
    view.item(row)->setCheckState(Qt::Unchecked);
    const QList<ColumnConfig> handed = handedColumns();
    ASSERT_EQ(handed.size(), model.columns().size());
    EXPECT_EQ(handed[row].id, u"date"_s);
    EXPECT_TRUE(handed[row].hidden);
    EXPECT_TRUE(model.columns()[row].hidden);
}

TEST_F(ZRColumnsConfigViewTest, ACommittedTitleReachesTheHostOnce)
{
    struct Case {
        const char *name;
        QString typed;
        Qt::Key key;
        QString expected;
    };

    const Case cases[] = {
        {"Return", u"Booked on"_s, Qt::Key_Return, u"Booked on"_s},
        {"Tab", u"Booked"_s, Qt::Key_Tab, u"Booked"_s},
        {"ReturnUnchanged", QString(), Qt::Key_Return, u"Date"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the default titles back, so that each case starts from "Date" and not from the
        // title typed before.
        model.loadColumns(std::nullopt);
        // Drops the signal of the case before, as handedColumns() expects exactly one.
        edits.clear();
        editTitle(2, c.typed, c.key);
        const QList<ColumnConfig> handed = handedColumns();
        ASSERT_GT(handed.size(), 2);
        EXPECT_EQ(handed[2].title, c.expected);
        EXPECT_EQ(view.item(2)->text(), c.expected);
        // Leaving the row afterwards hands nothing more.
        view.setCurrentRow(5);
        EXPECT_EQ(edits.count(), 1);
    }
}

TEST_F(ZRColumnsConfigViewTest, MovedRowsReorderTheColumns)
{
    const QString third = model.columns()[2].id;
    const QString first = model.columns()[0].id;
    // The target is the row to insert before, so the third column goes to the front and the former
    // first one to row 1.
    ASSERT_TRUE(view.model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    QList<ColumnConfig> handed = handedColumns();
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(handed[0].id, third);
    EXPECT_EQ(handed[1].id, first);

    edits.clear();
    // The target 4 is counted before the move. Once row 0 is taken out the rows behind it shift up
    // by one, so the column ends at row 3.
    ASSERT_TRUE(view.model()->moveRow(QModelIndex(), 0, QModelIndex(), 4));
    handed = handedColumns();
    ASSERT_GT(handed.size(), 3);
    EXPECT_EQ(handed[3].id, third);
    EXPECT_EQ(model.columns()[3].id, third);
}

TEST_F(ZRColumnsConfigViewTest, TheDialogStoresTheEditedListAsItsJson)
{
    save();
    auto dialog = std::make_unique<ZRExportDialog>(library, QString(), nullptr);
    dialog->show();
    auto *editor = dialog->findChild<ZRColumnsConfigView *>();
    ASSERT_TRUE(editor);
    // Row 4 is the "provider" column by default. It is hidden first and moved afterwards, so the
    // stored list has to carry both edits.
    editor->item(4)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(editor->model()->moveRow(QModelIndex(), 4, QModelIndex(), 0));
    // The edits have to be stored even though the dialog is closed by rejecting it.
    dialog->reject();
    const std::optional<ZqJsonValue> stored = ZqJsonParser::parse(local().lExportColumns().toUtf8());
    ASSERT_TRUE(stored && stored->isArray());
    const ZqJsonValue::Array &array = stored->array();
    ASSERT_FALSE(array.empty());
    const std::optional<ColumnConfig> first = ColumnConfig::fromDictionary(array.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, u"provider"_s);
    EXPECT_TRUE(first->hidden);
    // Compares the number of keys, so a field that is stored but not part of dictionary(), or the
    // other way round, would show.
    EXPECT_EQ(array.front().object().size(), first->dictionary().size());
}

} // namespace
