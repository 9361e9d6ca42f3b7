// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/DetailTestPdfs.h"
#include "detail/ui/ZRDetailPane.h"
#include "detail/ui/ZRInfoViewController.h"
#include "detail/ui/ZqListedView.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "library/LibraryFixture.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "list/ui/RowLayoutChecks.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/OpenLibraryScope.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRDorvaneWindowController.h"
#include "window/ui/ZRLibraryWindowsState.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs a whole library window over a temporary library and follows edits from the sidebar's fields
// to the stored records and into the list. SetUp() registers the list and detail views, stores
// five dated receipts and then loads the window; select() shows all documents and asks for one of
// them by an event. The tests find widgets by object name, type into them and read the records
// afresh from the context. Much of the window's work runs after the call that asks for it, so
// several steps wait in the event loop.
class LibraryWindowDetailTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The registrations come before the controller is given the library, so that the list, the
        // detail pane and the info sidebar are known when the window is filled.
        zrRegisterDocumentListDestinations(&settings);
        zrRegisterDetailPane(&settings);
        ZRInfoViewController::registerAsInfoSidebar();
        library = folder.openReady();
        ASSERT_TRUE(library);
        moc = library->moc().get();
        open = std::make_unique<OpenLibraryScope>(library);
        SettingsSchema shared = SettingsSchema::zqSingleton(*moc);
        shared.setZqTaxRates(TaxRates{{zqTaxRateKey(7), TaxRate(7)}, {zqTaxRateKey(19), TaxRate(19)}});
        // These switches bring up the sidebar's panels. The tests look for fields in them, and the
        // refresh test needs the stack to be taller than the window.
        shared.setSShowTitle(true);
        shared.setSShowTax(true);
        shared.setSShowContact(true);
        shared.setSShowCategory(true);
        shared.setSShowTag(true);
        shared.setSShowNotes(true);
        shared.setSShowPayment(true);
        ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(u"Bolt Hardware"_s);
        // Dates run from 11 to 15 November 2026 in the order of uids. The list shows the newest
        // first, so uids[4] stands in row 0 and uids[0] in row 4.
        for (int day = 1; day <= 5; ++day) {
            DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
            record.setTitle(u"Stationery and office supplies %1"_s.arg(day));
            record.setDate(QDateTime(QDate(2026, 11, 10 + day), QTime(12, 0)));
            record.setGross(Decimal::fromString(u"1047.00").value());
            record.setCurrencyCode(u"EUR"_s);
            // Days 1, 3 and 5 get the contact. In the list these are rows 4, 2 and 0, which is why
            // the layout test expects a contact in even rows.
            if (day % 2 == 1)
                record.setContact(contact.uid());
            record.zqSetAssetData(DetailTestPdfs::receipt(1), u"Receipt"_s, u"application/pdf"_s);
            uids << record.uid();
        }
        ASSERT_TRUE(moc->save());
        library->handleDocumentsCount();
        controller->setLibraryRecords(library);
        controller->prepareWindow();
        controller->finishLoading();
        // Narrow on purpose: at this width the titles do not fit their rows and the sidebar has to
        // scroll.
        window.resize(800, 700);
        window.show();
        // Grabbing the list's pixels and sending clicks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The window lets go first, then the open scope, and the library is closed last, when
        // nothing shown is using it any more.
        controller->prepareClose();
        open.reset();
        library->close();
    }

    void select(const QString &uid)
    {
        // The list is made in answer to this notification, so the table may not exist yet when
        // post() returns; the wait below looks for it by name.
        ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                                   nullptr,
                                                   {{u"object"_s, u"all"_s}});
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return window.findChild<QTableView *>(u"documentList"_s); }, 5000));
        // A table that exists need not have its rows yet, hence this pause before the selection is
        // asked for. The second pause lets the detail pane follow the selection.
        QTest::qWait(1000);
        library->documentEvents()->requestSelection(ZRDocumentEvent{{uid}, std::nullopt});
        QTest::qWait(500);
    }

    LibraryFixture folder;
    QTemporaryDir settingsFolder;
    // Member initialisers run in order of declaration: settings refers to an object that windows
    // owns, and window and controller take both. Moving one of them up would use a member before
    // it is built.
    std::shared_ptr<ZRLibraryWindowsState> windows = std::make_shared<ZRLibraryWindowsState>(
        std::make_unique<QSettings>(settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat));
    QSettings &settings = *windows->settings();
    std::shared_ptr<ZRDorvaneLibrary> library;
    ManagedObjectContext *moc = nullptr;
    std::unique_ptr<OpenLibraryScope> open;
    ZRDorvaneWindow window{windows};
    ZRDorvaneWindowController *controller = new ZRDorvaneWindowController(&window, &settings);
    QStringList uids;
};

} // namespace

TEST_F(LibraryWindowDetailTest, AtEightHundredPixelsTheListsTextsStandApartAndLongTitlesAreElided)
{
    // The document of 13 November, in row 2. Its row is the selected one and is left out of the
    // pixel check below.
    select(uids[2]);
    auto *list = window.findChild<QTableView *>(u"documentList"_s);
    ASSERT_TRUE(list);
    auto *cells = qobject_cast<ZRDocumentTableCellView *>(list->itemDelegate());
    ASSERT_TRUE(cells);
    // A resize can be overruled by the minimum sizes of the contents, and then the elision checks
    // below would prove nothing.
    ASSERT_EQ(window.width(), 800);
    const QImage drawn = list->viewport()->grab().toImage();
    // A pixel near the lower right corner, taken to lie below the five rows, stands for the plain
    // ground.
    const QColor background = drawn.pixelColor(drawn.width() - 2, drawn.height() - 2);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = list->model()->index(row, 0);
        const std::optional<ZRDocumentRowLayout> layout = cells->layoutAt(index);
        ASSERT_TRUE(layout);
        const QRect rowRect = list->visualRect(index);
        expectRowTextsApart(*layout, rowRect);
        // The title shows its start and says that it goes on; the date and the amount show whole.
        const QString title = layout->titleText;
        // "Statio…" would pass: it has more than five characters, ends in the ellipsis, and
        // "Statio" begins "Stationery". The full title fails for want of an ellipsis, and a cut
        // after the first word, such as "Stationery and…", fails the last test.
        EXPECT_TRUE(title.size() > 5 && title.endsWith(u'…') && u"Stationery"_s.startsWith(title.chopped(1)))
            << title.toStdString();
        // Row 0 expects 15 November and row 4 expects the 11th.
        EXPECT_EQ(layout->dateText, zrListDayText(QDate(2026, 11, 15 - row)));
        // A no-break space stands between currency and amount; an ordinary space would not compare
        // equal.
        EXPECT_EQ(layout->amountText, u"EUR\u00a01,047.00"_s);
        if (row % 2 == 0) {
            EXPECT_TRUE(layout->contactText.startsWith(u"Bolt"_s)) << layout->contactText.toStdString();
        }
        // And the title is drawn where the layout puts it (looked at on rows drawn on the plain ground).
        if (list->selectionModel()->isRowSelected(row))
            continue;
        // One pixel unlike the ground is enough, and both loops stop there. The selected row was
        // skipped above because its highlight alone would count as ink.
        bool inked = false;
        for (int y = layout->title.top(); y <= layout->title.bottom() && !inked; ++y)
            for (int x = layout->title.left(); x <= layout->title.right() && !inked; ++x)
                inked = drawn.pixelColor(x, y) != background;
        EXPECT_TRUE(inked);
    }
}

TEST_F(LibraryWindowDetailTest, ATitleWithLineBreaksShowsOnOneLineInTheListAndInTheTitleField)
{
    // The newest document, so it is found in row 0 below.
    DocumentSchema taxi = *zqGetRecord<DocumentSchema>(moc, uids[4]);
    taxi.setTitle(u"Taxi\nAirport"_s);
    ASSERT_TRUE(moc->save());
    // Wide enough for the title to show without being elided, which the exact comparison needs.
    window.resize(1400, 800);
    select(taxi.uid());
    auto *list = window.findChild<QTableView *>(u"documentList"_s);
    ASSERT_TRUE(list);
    auto *cells = qobject_cast<ZRDocumentTableCellView *>(list->itemDelegate());
    ASSERT_TRUE(cells);
    const std::optional<ZRDocumentRowLayout> row = cells->layoutAt(list->model()->index(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleText, u"Taxi Airport"_s);

    auto *field = window.findChild<QLineEdit *>(u"titleField"_s);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), u"Taxi Airport"_s);
    // Passing through the field leaves the stored title alone; a title typed there is stored.
    field->setFocus();
    // Sent by hand with the text unchanged. The field shows a space where the stored title has a
    // line break, so storing the shown text here would lose the break.
    Q_EMIT field->editingFinished();
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, taxi.uid())->title(), u"Taxi\nAirport"_s);
    field->selectAll();
    QTest::keyClicks(field, u"Taxi to the airport"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, taxi.uid())->title(), u"Taxi to the airport"_s);
}

// The Edit menu's Undo and Redo name the step they take back or again, as the sidebar named it.
TEST_F(LibraryWindowDetailTest, UndoAndRedoNameTheSidebarsEdit)
{
    // Clears the steps that SetUp() may have left, so that both items start disabled and the title
    // edit is the one step recorded.
    library->windowWillReturnUndoManager()->removeAllActions();
    select(uids[1]);
    auto *field = window.findChild<QLineEdit *>(u"titleField"_s);
    ASSERT_TRUE(field);
    // The items as the Edit menu makes them; each answers what it shows as "title (enabled)".
    QAction undo(u"&Undo"_s);
    // The object name is the same action name that sendAction() is given further down.
    undo.setObjectName(u"undo:"_s);
    QAction redo(u"&Redo"_s);
    redo.setObjectName(u"redo:"_s);
    ZRActionRouter *router = window.router();
    // Validating rewrites an item's text and enabled state, so both are validated anew before each
    // comparison.
    const auto items = [&] {
        router->validateItem(&undo);
        router->validateItem(&redo);
        std::vector<std::string> shown;
        for (const QAction *item : {&undo, &redo})
            shown.push_back(item->text().toStdString() + (item->isEnabled() ? " (enabled)" : ""));
        return shown;
    };
    using Items = std::vector<std::string>;
    EXPECT_EQ(items(), (Items{"&Undo", "&Redo"}));

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u"Printer paper"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(zqGetRecord<DocumentSchema>(moc, uids[1])->title(), u"Printer paper"_s);
    EXPECT_EQ(items(), (Items{"&Undo Change Title (enabled)", "&Redo"}));

    ASSERT_TRUE(router->sendAction(u"undo:"_s, &undo));
    EXPECT_NE(zqGetRecord<DocumentSchema>(moc, uids[1])->title(), u"Printer paper"_s);
    // Undo is disabled again after one step: the typed title was recorded as a single edit and not
    // key by key.
    EXPECT_EQ(items(), (Items{"&Undo", "&Redo Change Title (enabled)"}));
    ASSERT_TRUE(router->sendAction(u"redo:"_s, &redo));
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, uids[1])->title(), u"Printer paper"_s);
    EXPECT_EQ(items(), (Items{"&Undo Change Title (enabled)", "&Redo"}));
}

namespace
{

// Where the sidebar's panels stand and how far it is scrolled.
QList<int> stackPlaces(ZqListedView *listed)
{
    // The scroll position comes first, then top and height of each panel. Comparing two such lists
    // therefore shows a panel moved, resized, added or removed as well as a changed scroll
    // position.
    QList<int> places{listed->scrollArea()->verticalScrollBar()->value()};
    for (QWidget *panel :
         listed->documentView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        places << panel->y() << panel->height();
    return places;
}

} // namespace

// An import that marks a duplicate, or a change from another machine, asks every view to refresh while the
// user may be typing in the sidebar.
TEST_F(LibraryWindowDetailTest, TheSidebarKeepsTheFieldBeingTypedInAndItsPlaceWhenAskedToRefresh)
{
    select(uids[2]);
    ZqListedView *listed = window.findChild<ZqListedView *>();
    ASSERT_TRUE(listed);
    QScrollBar *scroll = listed->scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the sidebar scrolls at 800 pixels";
    // Scrolled to the end, because a rebuild that jumps back to the top would go unnoticed from
    // position 0.
    scroll->setValue(scroll->maximum());
    const QList<int> places = stackPlaces(listed);
    // Panels are compared by address, so a stack that was built again differs even if it looks the
    // same.
    const std::vector<ZqViewControllerBase *> panels = listed->viewControllers();
    // The refresh need not have run when post() returns, so each use waits a little before it
    // checks.
    const auto refresh = [] {
        ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
        QTest::qWait(100);
    };

    auto *gross = window.findChild<QLineEdit *>(u"grossField"_s);
    ASSERT_TRUE(gross);
    QTest::mouseClick(gross, Qt::LeftButton);
    gross->selectAll();
    QTest::keyClicks(gross, u"119"_s);
    // The first refresh comes in the middle of typing: the field must keep "119" while the record
    // still holds 1047.00.
    refresh();
    ASSERT_EQ(QApplication::focusWidget(), gross);
    EXPECT_EQ(gross->text(), u"119"_s);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, uids[2])->gross(), Decimal::fromString(u"1047.00"));
    // Return stores the amount but leaves the focus in the field, so the next refresh must still
    // not replace the panels.
    QTest::keyClick(gross, Qt::Key_Return);
    refresh();
    EXPECT_EQ(QApplication::focusWidget(), gross);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, uids[2])->gross(), Decimal::fromString(u"119"));

    auto *tags = window.findChild<QLineEdit *>(u"tagsTypingLine"_s);
    ASSERT_TRUE(tags);
    QTest::mouseClick(tags, Qt::LeftButton);
    // The word is typed in two halves around a refresh. "Office" comes out if the line has kept
    // its text and its cursor; a rebuilt line would leave "ice" at most.
    QTest::keyClicks(tags, u"Off"_s);
    refresh();
    ASSERT_EQ(QApplication::focusWidget(), tags);
    QTest::keyClicks(tags, u"ice"_s);
    QTest::keyClick(tags, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, uids[2])->zqTagsAsCommaSeparatedString(), u"Office"_s);
    EXPECT_EQ(QApplication::focusWidget(), tags);
    EXPECT_EQ(listed->viewControllers(), panels) << "nothing was made again under the user's hands";
    EXPECT_EQ(stackPlaces(listed), places);

    // Once the user leaves the sidebar, the refresh asked for runs, at the same place.
    window.findChild<QLineEdit *>(u"searchField"_s)->setFocus();
    // No new refresh is posted here. Moving the focus out of the sidebar is what lets the one held
    // back run, and the changed addresses show that it did.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed->viewControllers() != panels; }, 2000));
    // The panels are new, yet positions, heights and scroll value equal those taken before any
    // typing.
    EXPECT_EQ(stackPlaces(listed), places);
}

// From the list, Tab leaves the list for the pages and the info sidebar, so that a user without a mouse
// reaches the document's fields; it never moves the selection to another document.
TEST_F(LibraryWindowDetailTest, TabFromTheListReachesTheTitleFieldWithoutMovingTheSelection)
{
    select(uids[2]);
    auto *list = window.findChild<QTableView *>(u"documentList"_s);
    auto *title = window.findChild<QLineEdit *>(u"titleField"_s);
    ASSERT_TRUE(list && title);
    // QApplication reports a focus widget while one of its windows is active; otherwise the checks
    // below would see none.
    QApplication::setActiveWindow(&window);
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Kept for the loop: a table view normally uses Tab to step through its cells, which could
    // carry the selection along.
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The pages' view and the sidebar's switches may come first; a handful of steps reach the title.
    for (int step = 0; step < 8 && QApplication::focusWidget() != title; ++step) {
        // Each Tab goes to whichever widget has the focus at that moment, so the loop follows the
        // chain as a user would. After eight steps it gives up, and the assertion below fails.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(list->selectionModel()->selectedRows(), selected) << "step " << step;
    }
    ASSERT_EQ(QApplication::focusWidget(), title);
    title->selectAll();
    // Typing and storing show that the field reached by keyboard can be used, and the record read
    // is the one selected at the start.
    QTest::keyClicks(title, u"Typed without a mouse"_s);
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(zqGetRecord<DocumentSchema>(moc, uids[2])->title(), u"Typed without a mouse"_s);
}
