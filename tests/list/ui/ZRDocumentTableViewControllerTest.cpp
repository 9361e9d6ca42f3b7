// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableViewController.h"

#include "ListTestSupport.h"
#include "foundation/ZqNotificationNames.h"

#include <QHeaderView>
#include <QPainter>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// A document table is checked for its headers, column layout, sorting, selection and the painting
// of its marks. Three documents are chosen so that sorting by date and by contact gives different
// orders, and the arranged titles tell which sort is at work. The settings object carries state
// from one table to the next: a first table writes its configuration, and a second one made from
// the same settings stands for the next launch. Stored values must therefore be in place before
// the table that is to read them is made.
class ZRDocumentTableViewControllerTest : public ListFixture
{
protected:
    // Newest first gives ticket (9), food (5), bread (3). By contact title ascending the order is
    // bread, ticket, food. The tests below compare against these two orders or the reverse of the
    // second.
    void SetUp() override
    {
        ListFixture::SetUp();
        document(u"bread"_s, 3, contact(u"Bakery Lindner"_s));
        document(u"ticket"_s, 9, contact(u"Deutsche Bahn"_s));
        document(u"food"_s, 5, contact(u"Zoo Shop"_s));
        save();
    }

    // Builds one entry in the form in which the table stores a column. The width is a double, the
    // type the test also demands of the entries the table writes.
    static QVariantMap column(const QString &id, double width, bool hidden)
    {
        return {{u"id"_s, id}, {u"width"_s, width}, {u"hidden"_s, hidden}};
    }
};

TEST_F(ZRDocumentTableViewControllerTest, TitlesNameTheCurrencyAndTheListSortSettingsAreNotUsed)
{
    // This is the sort field of the plain list. The table must neither follow it nor write a
    // sortAscending value of its own.
    settings.setValue(u"sortByField"_s, u"gross"_s);
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    const QString currency = library->currency();
    EXPECT_EQ(table->tableModel()->headerData(table->amountCol(), Qt::Horizontal).toString(),
              u"Amount in "_s + currency);
    EXPECT_EQ(table->tableModel()->headerData(table->netCol(), Qt::Horizontal).toString(),
              u"Net in "_s + currency);
    EXPECT_EQ(table->sortByField(), u"date"_s);
    EXPECT_FALSE(settings.contains(u"sortAscending"_s));
    EXPECT_EQ(titles(table->arrayController()->arrangedDocuments()),
              (QStringList{u"ticket"_s, u"food"_s, u"bread"_s}));
}

TEST_F(ZRDocumentTableViewControllerTest, ColumnLayoutIsSavedOnResizeAndRestoredSkippingUnknownColumns)
{
    auto *table = makeList<ZRDocumentTableViewController>();
    QHeaderView *header = table->tableView()->horizontalHeader();
    // Hiding comes before the resize, so the configuration read afterwards has to hold the hidden
    // column as well as the new width of 133.
    header->setSectionHidden(table->taxCol(), true);
    header->resizeSection(table->amountCol(), 133);
    const QVariantList saved = settings.value(table->columnConfigKey).toList();
    ASSERT_EQ(saved.size(), ZRDocumentTableModel::columns().size());
    // No section has been moved yet, so an entry's place in the saved list equals the column's
    // number in the model and can be used as the index.
    const QVariantMap amount = saved[table->amountCol()].toMap();
    EXPECT_EQ(amount.value(u"id"_s).toString(), u"amount"_s);
    EXPECT_EQ(amount.value(u"width"_s).typeId(), QMetaType::Double);
    EXPECT_EQ(amount.value(u"width"_s).toDouble(), 133.0);
    EXPECT_TRUE(saved[table->taxCol()].toMap().value(u"hidden"_s).toBool());
    // QHeaderView reports size 0 for a hidden section. The saved width must be the one the column
    // had before it was hidden, or it would have no width to come back to.
    EXPECT_GT(saved[table->taxCol()].toMap().value(u"width"_s).toDouble(), 0.0);

    // The next launch: the saved order, widths and hidden columns, with an entry for a column that
    // is gone and one without an identifier.
    settings.setValue(table->columnConfigKey,
                      QVariantList{column(u"amount"_s, 140, false),
                                   column(u"removed"_s, 50, false),
                                   QVariantMap{{u"width"_s, 10.0}},
                                   column(u"date"_s, 99, true)});
    // The recorder has to exist before the table is made, because the message it looks for is
    // written while the table restores its columns.
    ZqLogRecorder log;
    auto *next = makeList<ZRDocumentTableViewController>();
    QHeaderView *nextHeader = next->tableView()->horizontalHeader();
    EXPECT_EQ(nextHeader->logicalIndex(0), next->amountCol());
    EXPECT_EQ(nextHeader->sectionSize(next->amountCol()), 140);
    EXPECT_TRUE(nextHeader->isSectionHidden(1)); // the date column
    // Skipped entries still use up a position. The date is the fourth entry saved, so it lands at
    // visual index 3, although two of the entries before it match no column.
    EXPECT_EQ(nextHeader->visualIndex(1), 3);
    // The count in the message is the number of stored entries, 4, not the two that were applied.
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"Restored column configuration: 4 columns"_s).size(), 1);
}

TEST_F(ZRDocumentTableViewControllerTest, SortOrderIsSavedAndRestoredWithTheColumnsComparison)
{
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    const int contactColumn = 2;
    // Emitting the header's signal stands for a click. The first click on this column sorts it
    // ascending and is stored at once; the second one below turns the order round.
    Q_EMIT table->tableView()->horizontalHeader()->sectionClicked(contactColumn);
    EXPECT_EQ(settings.value(table->sortConfigKey).toList().first().toMap(),
              (QVariantMap{{u"key"_s, u"zqContact.title"_s}, {u"ascending"_s, true}}));
    EXPECT_EQ(titles(table->arrayController()->arrangedDocuments()),
              (QStringList{u"bread"_s, u"ticket"_s, u"food"_s}));
    Q_EMIT table->tableView()->horizontalHeader()->sectionClicked(contactColumn);
    EXPECT_EQ(titles(table->arrayController()->arrangedDocuments()),
              (QStringList{u"food"_s, u"ticket"_s, u"bread"_s}));

    // The third entry has a number where the key should be a text. It is dropped, while the two
    // before it are restored in their stored order.
    settings.setValue(table->sortConfigKey,
                      QVariantList{QVariantMap{{u"key"_s, u"zqContact.title"_s}, {u"ascending"_s, false}},
                                   QVariantMap{{u"key"_s, u"notes"_s}, {u"ascending"_s, true}},
                                   QVariantMap{{u"key"_s, 7}, {u"ascending"_s, true}}});
    auto *next = makeList<ZRDocumentTableViewController>();
    using Sort = ZRDocumentTableViewController::TableSortDescriptor;
    // The comparison is not part of what is stored but follows from the key: contact titles
    // compare by the locale's rules, notes by the plain comparison.
    EXPECT_EQ(next->tableSortDescriptors(),
              (QList<Sort>{Sort{u"zqContact.title"_s, false, u"localizedCompare:"_s},
                           Sort{u"notes"_s, true, u"compare:"_s}}));

    // An empty stored list does not mean unsorted: the table keeps its default, the date with the
    // newest first.
    settings.setValue(table->sortConfigKey, QVariantList{});
    auto *unchanged = makeList<ZRDocumentTableViewController>();
    EXPECT_EQ(unchanged->tableSortDescriptors(), (QList<Sort>{Sort{u"date"_s, false, u"compare:"_s}}));
}

TEST_F(ZRDocumentTableViewControllerTest, AStoredSortOrderSortsTheListOnceAtStartUp)
{
    // The number of reloads without a stored order is measured, not assumed, so the test holds
    // however many loads starting up needs.
    const int withoutStoredOrder =
        makeList<ZRDocumentTableViewController>()->arrayController()->reloadCount();
    EXPECT_GE(withoutStoredOrder, 1);
    settings.setValue(u"ZRDocumentTableView.sortConfig"_s,
                      QVariantList{QVariantMap{{u"key"_s, u"zqContact.title"_s}, {u"ascending"_s, false}}});
    auto *table = makeList<ZRDocumentTableViewController>();
    // Equal counts mean that the stored order is already in force when the list is first loaded.
    // Applying it afterwards would show up as an additional reload.
    EXPECT_EQ(table->arrayController()->reloadCount(), withoutStoredOrder);
    EXPECT_EQ(titles(table->arrayController()->arrangedDocuments()),
              (QStringList{u"food"_s, u"ticket"_s, u"bread"_s}));
}

TEST_F(ZRDocumentTableViewControllerTest, AContactAddedAfterStartUpSortsByItsTitleOnANodeOrSearchChange)
{
    // Each case gives one way of making the table arrange its documents anew. The name marks
    // failures and also goes into the added document's title.
    struct Case {
        const char *name;
        std::function<void(ZRDocumentTableViewController *)> change;
    };

    for (const Case &c : {
             Case{"NodeChange",
                  [this](ZRDocumentTableViewController *table) { show(table, node(u"all"_s)); }},
             // As the library announces a new search text once its typing pauses.
             Case{"SearchChange",
                  [](ZRDocumentTableViewController *) {
                      ZqNotificationCenter::defaultCenter().post(zq_didChangeSearchString);
                  }},
         }) {
        SCOPED_TRACE(c.name);
        settings.setValue(
            u"ZRDocumentTableView.sortConfig"_s,
            QVariantList{QVariantMap{{u"key"_s, u"zqContact.title"_s}, {u"ascending"_s, true}}});
        // The table is made and shown before the new contact exists, so whatever contact titles it
        // has read by then cannot include the new one.
        auto *table = makeList<ZRDocumentTableViewController>();
        show(table, node(u"all"_s));
        ASSERT_EQ(titles(table->arrayController()->arrangedDocuments()),
                  (QStringList{u"bread"_s, u"ticket"_s, u"food"_s}));
        const QString added = u"added in "_s + QString::fromLatin1(c.name);
        const DocumentSchema addedDocument = document(added, 7, contact(u"Zeppelin Books"_s));
        save();
        c.change(table);
        // Between "Deutsche Bahn" and "Zoo Shop"; without its title it would come first.
        EXPECT_EQ(titles(table->arrayController()->arrangedDocuments()),
                  (QStringList{u"bread"_s, u"ticket"_s, added, u"food"_s}));
        // The next pass begins by expecting the three original documents, so the added one is
        // removed and the removal saved. Its contact may stay, since the comparison looks at
        // document titles.
        moc->deleteObject(addedDocument.object());
        save();
    }
}

TEST_F(ZRDocumentTableViewControllerTest, ATitleWithLineBreaksShowsOnOneLineInItsCell)
{
    DocumentSchema taxi = document(u"Taxi\nAirport\r\nHotel"_s, 12);
    save();
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    const QAbstractItemModel *model = table->tableModel();
    // The column is searched by its header, so the test does not depend on column order. If no
    // header matches, -1 remains and the assertion below stops the test.
    int titleColumn = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == u"Title"_s)
            titleColumn = column;
    }
    ASSERT_GE(titleColumn, 0);
    // The row is found through the stored title with its line breaks, as the shortened text exists
    // in the cell alone.
    const int row = int(titles(table->arrayController()->arrangedDocuments()).indexOf(taxi.title()));
    ASSERT_GE(row, 0);
    // The pair \r\n becomes a single space just like the lone \n, so no double space appears
    // before "Hotel".
    EXPECT_EQ(model->index(row, titleColumn).data().toString(), u"Taxi Airport Hotel"_s);
    EXPECT_EQ(taxi.title(), u"Taxi\nAirport\r\nHotel"_s); // what is stored stays
}

TEST_F(ZRDocumentTableViewControllerTest, TheTablesSelectionIsTheListsSelection)
{
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    // Selecting in the view must reach the controller. Row 1 is food, because the order is ticket,
    // food, bread.
    table->tableView()->selectRow(1);
    EXPECT_EQ(titles(table->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    // The opposite direction: a selection made on the controller shows in the view. ClearAndSelect
    // drops row 1, so exactly one selected row is expected, row 2.
    table->arrayController()->selectionModel()->select(table->arrayController()->index(2, 0),
                                                       QItemSelectionModel::ClearAndSelect
                                                           | QItemSelectionModel::Rows);
    EXPECT_EQ(table->tableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table->tableView()->selectionModel()->selectedRows().first().row(), 2);
}

TEST_F(ZRDocumentTableViewControllerTest, AMarkInASelectedRowTakesTheSelectionsTextColour)
{
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    // The newest document, row 0, loses its confirmation so that its first column carries a mark.
    // The assertion on the image name below makes sure there is something to paint.
    table->arrayController()->arrangedDocuments().first().setConfirmed(false);
    QAbstractItemDelegate *marks = table->tableView()->itemDelegateForColumn(0);
    const QModelIndex mark = table->tableModel()->index(0, 0);
    ASSERT_EQ(mark.data(ZRDocumentTableModel::markImageRole).toString(), u"ListUnconfirmed"_s);
    // Background and highlight are both black and the highlighted text is white, so white at the
    // centre can come only from the mark itself. The point (12, 11) is the middle of the 24 by 22
    // image.
    const auto centreOf = [&](bool selected) {
        QImage image(24, 22, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette = table->tableView()->palette();
        option.palette.setColor(QPalette::HighlightedText, Qt::white);
        option.palette.setColor(QPalette::Highlight, Qt::black);
        option.state = selected ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
        marks->paint(&painter, option, mark);
        painter.end();
        return image.pixelColor(12, 11);
    };
    EXPECT_EQ(centreOf(true), QColor(Qt::white));
    const QColor plain = centreOf(false);
    // Not selected, the mark keeps its own colour. Asking for a lead of more than 60 of blue over
    // red leaves room for smoothing without accepting white or grey, where both are equal.
    EXPECT_GT(plain.blue(), plain.red() + 60); // the mark's own blue
}

} // namespace
