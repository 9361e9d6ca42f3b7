// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListViewController.h"

#include "ListTestSupport.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRLibraryViewState.h"
#include "list/ui/ZRSortMenu.h"
#include "support/OpenLibraryScope.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Drives the document list's controller from the outside and checks what a user would notice.
// SetUp saves five documents, makeList builds a controller, and show gives it a tree node, whose
// predicate is joined with the search, the filter bar and the rule against deleted documents.
// Further input arrives as settings, library events, notifications, routed actions, keys and mouse
// moves. The results are read back from the array controller, the stored settings, the pane beside
// the list or the recorded log. Tests share the library and settings of ListFixture, so records
// have to be saved and stored settings written before the list that should read them is made.
class ZRDocumentListViewControllerTest : public ListFixture
{
protected:
    // The base runs first because contact(), document() and save() need what it prepares. The
    // number is the document's place in time, so newest first gives ticket (9), food (5), bread
    // (3), old (1). Of these, food has the star and old is archived, while gone is deleted and
    // must not turn up in a list. The contacts give a different order from the dates, which lets a
    // test tell the two sorts apart.
    void SetUp() override
    {
        ListFixture::SetUp();
        const QString bakery = contact(u"Bakery Lindner"_s);
        const QString railway = contact(u"Deutsche Bahn"_s);
        const QString zoo = contact(u"Zoo Shop"_s);
        document(u"bread"_s, 3, bakery);
        document(u"ticket"_s, 9, railway);
        document(u"food"_s, 5, zoo).setStar(true);
        DocumentSchema archived = document(u"old"_s, 1, contact(u"Café Amsel"_s));
        archived.setArchived(true);
        document(u"gone"_s, 2).setDeleted_(true);
        save();
    }

    // The event is delivered synchronously to a throwaway widget, so nothing but the modifier
    // state is left behind. Call it directly before the step that should see Shift held: a
    // processEvents() in between ends the hold.
    void sendShiftPress()
    {
        // The modifier keys are those of the input event being handled; this one stays current until the
        // event loop starts other work.
        QWidget target;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(&target, &press);
    }
};

// A node without a predicate adds no clause, which leaves just the rule against deleted documents.
// The archived "old" is therefore listed, and "gone" is not.
TEST_F(ZRDocumentListViewControllerTest, ABareNodeListsEveryLiveDocumentNewestFirst)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    EXPECT_EQ(list->updateFetchPredicate()->description(),
              Predicate::fromFormat(u"(deleted_ <> TRUE)"_s).description());
    EXPECT_EQ(titles(list->arrayController()->arrangedDocuments()),
              (QStringList{u"ticket"_s, u"food"_s, u"bread"_s, u"old"_s}));
    // A missing key also reads as false, so the contains() check is what proves that the direction
    // was written.
    EXPECT_EQ(settings.value(u"sortAscending"_s).toBool(), false);
    EXPECT_TRUE(settings.contains(u"sortAscending"_s));
    // "date" is what the field is already, so the first load writes nothing for it.
    EXPECT_FALSE(settings.contains(u"sortByField"_s));
}

// The combined predicate has four parts: the node's at 0, the search at 1, the filter bar's at 2
// and the deleted rule at 3. The search is set before the node is shown, so Shift has to be held
// or the change of node would clear it.
TEST_F(ZRDocumentListViewControllerTest, NodeSearchAndFilterJoinInThatOrder)
{
    ZRDocumentListViewController *list = makeList();
    const Predicate active = Predicate::fromFormat(u"archived <> TRUE"_s);
    library->setSearchString(u"food"_s);
    sendShiftPress();
    show(list, node(u"active"_s, active));
    // A new node resets the filter bar, so the filter comes after it.
    for (QAction *item : list->filterViewController()->buttonAmount()->filterMenu()->actions())
        if (item->text() == u"Starred")
            item->trigger();
    const std::optional<Predicate> predicate = list->updateFetchPredicate();
    ASSERT_TRUE(predicate);
    // Both checks have to stop the test, since the following lines dereference the optional and
    // index up to 3.
    ASSERT_EQ(predicate->subpredicates().size(), 4);
    EXPECT_EQ(predicate->subpredicates()[0].description(), active.description());
    EXPECT_EQ(predicate->subpredicates()[2].description(),
              list->filterViewController()->predicate()->description());
    EXPECT_EQ(predicate->subpredicates()[3].description(),
              Predicate::fromFormat(u"(deleted_ <> TRUE)"_s).description());
    EXPECT_EQ(titles(list->arrayController()->arrangedDocuments()), QStringList{u"food"_s});
    // The same filter and node must also reach the view state kept for the library, where code
    // without access to this controller can read them.
    const std::shared_ptr<ZRState> state = zrViewState(*library);
    ASSERT_TRUE(state->currentFilterPredicate);
    EXPECT_EQ(state->currentFilterPredicate->description(),
              list->filterViewController()->predicate()->description());
    EXPECT_EQ(state->currentTreeObject->uid(), u"active"_s);
}

// The search "bread" survives the first change of node because Shift counts as held, and is
// emptied by the second, after the event loop has run.
TEST_F(ZRDocumentListViewControllerTest, AnotherNodeClearsTheSearchUnlessAModifierIsHeld)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    library->setSearchString(u"bread"_s);
    sendShiftPress();
    show(list, node(u"starred"_s));
    EXPECT_EQ(library->searchString(), u"bread"_s);
    QCoreApplication::processEvents(); // the event loop moved on: no key is held now
    show(list, node(u"all"_s));
    EXPECT_EQ(library->searchString(), QString());
}

TEST_F(ZRDocumentListViewControllerTest, SortSettingsPersistOnlyWhenChangedAndUnknownFieldsFallBack)
{
    // The stored field has to be in place before makeList, because the controller takes it over
    // while being built. A value that is no known sort field is replaced by "date" and does not
    // reach the sort descriptors.
    settings.setValue(u"sortByField"_s, u"notes; DROP"_s);
    ZRDocumentListViewController *list = makeList();
    EXPECT_EQ(list->sortByField(), u"date"_s);
    show(list, node(u"all"_s));

    list->doSortByProvider();
    list->doSortDescending();
    // The action stores the path of the contact's title, and this text field compares by locale
    // and without regard to case.
    EXPECT_EQ(settings.value(u"sortByField"_s).toString(), u"zqContact.title"_s);
    EXPECT_EQ(list->sortDescriptors().first().comparison,
              SortDescriptor::Comparison::localizedCaseInsensitive);
    // Descending by contact: Zoo Shop, Deutsche Bahn, Café Amsel, Bakery Lindner, which are the
    // contacts of food, ticket, old and bread.
    EXPECT_EQ(titles(list->arrayController()->arrangedDocuments()),
              (QStringList{u"food"_s, u"ticket"_s, u"old"_s, u"bread"_s}));
    // The View menu's sort entries, as the window validates them along its action chain.
    QMenu menu;
    zrAddSortItems(&menu);
    QStringList checked;
    // An item's object name is its action selector with the trailing colon. Validation sets the
    // check mark as well as returning whether the item is enabled, so isChecked() must be read
    // after validateAction(). One field and one direction end up checked.
    for (QAction *item : menu.actions()) {
        if (!item->isSeparator() && list->validateAction(item->objectName(), item) && item->isChecked())
            checked << item->objectName();
    }
    EXPECT_EQ(checked, (QStringList{u"doSortByProvider:"_s, u"doSortDescending:"_s}));

    // Taking the key away makes a needless write visible: if choosing the current field stored it
    // again, the key would be back.
    settings.remove(u"sortByField"_s);
    list->doSortByProvider(); // the same field again writes nothing
    EXPECT_FALSE(settings.contains(u"sortByField"_s));

    list->doSortByUpdated();
    EXPECT_EQ(list->sortDescriptors().first().comparison, SortDescriptor::Comparison::plain);
    EXPECT_FALSE(list->sortAscending()); // the direction survives a change of field
}

// An import announced for a document selects it, with two exceptions. A session with a sourceID
// leaves the selection alone, and so does one whose batch already has a document on screen. Both
// documents carry the same import group date, which is what ties them to the batch.
TEST_F(ZRDocumentListViewControllerTest, AnImportSelectsItsDocumentUnlessTheBatchIsOnScreenOrUnattended)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    const QDateTime batch(QDate(2026, 3, 20), QTime(9, 0));
    DocumentSchema first = document(u"first"_s, 20);
    first.setImportGroupDate(batch);
    DocumentSchema second = document(u"second"_s, 20);
    second.setImportGroupDate(batch);
    save();
    // Both new documents are fetched into the list first, so an empty selection below cannot be
    // blamed on a missing row.
    list->arrayController()->safeFetch();
    // Posts the import notification with the batch date as the session. An invalid QVariant leaves
    // the sourceID key out altogether instead of storing an empty one.
    const auto imported = [&](const DocumentSchema &doc, const QVariant &sourceID) {
        QVariantMap session{{u"date"_s, batch}};
        if (sourceID.isValid())
            session.insert(u"sourceID"_s, sourceID);
        ZqNotificationCenter::defaultCenter().post(zq_didImportItem,
                                                   nullptr,
                                                   {{u"session"_s, session}, {u"docUID"_s, doc.uid()}});
    };
    // This goes first, while nothing is selected. The next call differs in having no sourceID and
    // does select, so the key alone explains the difference between them.
    imported(second, u"folder-source"_s);
    EXPECT_TRUE(list->arrayController()->selectedDocuments().isEmpty());
    imported(first, QVariant());
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"first"_s});
    imported(second, QVariant()); // one of the batch is on screen: the selection stays
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"first"_s});
}

// Counts changes of the selection model as well as checking the selected titles. A list that
// handled one request twice would still end on the right row, and the count alone would give it
// away.
TEST_F(ZRDocumentListViewControllerTest, EachDocumentEventOfTheLibraryMovesTheListOnce)
{
    ZRDocumentListViewController *list = makeList();
    const std::shared_ptr<ZRTreeObject> all = node(u"all"_s);
    show(list, all);
    QSignalSpy selections(list->arrayController()->selectionModel(), &QItemSelectionModel::selectionChanged);
    // Looks a document up by its title, since the uids are not known beforehand. The title has to
    // exist, because first() is called on the result unchecked.
    const auto uidOf = [this](const char *title) {
        FetchRequest request;
        request.entityName = QString::fromLatin1(DocumentSchema::entityName);
        request.predicate = Predicate::fromFormat(u"title == %@"_s, {QString::fromLatin1(title)});
        return DocumentSchema(moc->fetch(request).first()).uid();
    };
    ZRLibraryDocumentEvents *events = library->documentEvents();
    events->requestSelection({{uidOf("food")}, std::nullopt});
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    // Each reveal fetches afresh and selects: the selection model's changes of one reveal.
    qsizetype before = selections.size();
    // The number of changes in one reveal is measured here and not written down as a constant. The
    // request posted by name below must then cost exactly as many, where a second delivery would
    // raise the count.
    events->requestSelection({{uidOf("ticket")}, std::nullopt});
    const qsizetype oneReveal = selections.size() - before;
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"ticket"_s});

    // Posted by name, as the application's notification actions do: the list is reached once.
    before = selections.size();
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectDocumentByUID,
                                               nullptr,
                                               {{u"object"_s, uidOf("bread")}});
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"bread"_s});
    EXPECT_EQ(selections.size() - before, oneReveal);

    before = selections.size();
    // An announced insert with an import batch moves the selection straight from bread to food.
    // That is one change of the selection model.
    events->announceInserted(
        {{uidOf("food")}, ZRImportBatch{QDateTime(QDate(2026, 3, 20), QTime(9, 0)), {}}});
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    EXPECT_EQ(selections.size() - before, 1);

    // A changed node predicate shows once the documents are announced changed.
    all->setPredicate(Predicate::fromFormat(u"star == TRUE"_s));
    // The list holds the same node object whose predicate was just replaced, so show() is not
    // called again. The announcement makes it fetch with the new predicate, even with an empty
    // argument, and food is the one starred document.
    events->announceChanged({});
    EXPECT_EQ(titles(list->arrayController()->arrangedDocuments()), QStringList{u"food"_s});
}

// Asks for a document that the current node does not list. The controller may ask the tree for the
// "all" node once; if the document is still missing after that, it has to stop, or request and
// switch would follow each other without end.
TEST_F(ZRDocumentListViewControllerTest, RevealSwitchesToAllDocumentsOnceThenGivesUp)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"starred"_s, Predicate::fromFormat(u"star == TRUE"_s)));
    int switches = 0;
    // Stands in for the tree: it counts the requests to switch and carries none of them out. The
    // lambda holds a reference to the local counter, so the observer must be removed before the
    // test returns.
    ZqNotificationCenter::defaultCenter()
        .addObserver(this, zq_shouldSelectTreeNode, nullptr, [&](const ZqNotification &n) {
            EXPECT_EQ(n.userInfo.value(u"object"_s).toString(), u"all"_s);
            ++switches;
        });
    ZqLogRecorder log;
    FetchRequest archived;
    archived.entityName = QString::fromLatin1(DocumentSchema::entityName);
    archived.predicate = Predicate::fromFormat(u"title == 'old'"_s);
    const QString oldUid = DocumentSchema(moc->fetch(archived).first()).uid();
    // The tree never switches here, so the repeated request meets the same list and must end.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectDocumentByUID, nullptr, {{u"uid"_s, oldUid}});
    // Several rounds of the event loop give a repeated request time to arrive, and an endless
    // repetition the chance to show up as a count above 1.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#lm selectAndReveal"_s).size(), 1);

    FetchRequest food = archived;
    food.predicate = Predicate::fromFormat(u"title == 'food'"_s);
    // "food" is starred and so already in this list. It is selected directly, and the count of
    // switches stays at 1.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectDocumentByUID,
                                               nullptr,
                                               {{u"uid"_s, DocumentSchema(moc->fetch(food).first()).uid()}});
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    EXPECT_EQ(switches, 1);
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

// Typing focus stays in the search field while Up and Down walk through the rows. The same
// movement is tried in three ways: as key events sent to the field, as a command selector and as
// an action sent through the window's router. The selection goes from ticket to food, back to
// ticket, to food again and then to bread.
TEST_F(ZRDocumentListViewControllerTest, ArrowKeysInTheSearchFieldMoveTheListAndKeepTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    // With false, the test itself sends viewWillAppear and viewDidAppear, after the view has been
    // placed in a window.
    ZRDocumentListViewController *list = makeList(false);
    layout->addWidget(list->view());
    window.show();
    // Qt gives a widget the keyboard focus only in the active window, so without this the
    // hasFocus() checks could not hold.
    QApplication::setActiveWindow(&window);
    list->viewWillAppear();
    list->viewDidAppear();
    show(list, node(u"all"_s));
    list->setSearchField(field);
    field->setText(u"abc"_s);
    field->setFocus();
    // The cursor stands between "a" and "b", so a key that also moved it to either end would be
    // noticed.
    field->setCursorPosition(1);
    list->tableView()->selectRow(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(field, &down);
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_TRUE(field->hasFocus());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(field, &up);
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"ticket"_s});
    // The return value says whether the list took the command. Moving to the end of the line is
    // refused, which leaves it to the text field, and the selection stays where moveDown: put it.
    EXPECT_TRUE(list->doCommandBySelector(u"moveDown:"_s));
    EXPECT_FALSE(list->doCommandBySelector(u"moveToEndOfLine:"_s));
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"food"_s});
    // The library window's search field sends the keys through the window's action router.
    EXPECT_TRUE(ZRActionRouter::forWindow(&window)->sendAction(u"doMoveDown:"_s, field));
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(list->arrayController()->selectedDocuments()), QStringList{u"bread"_s});
    EXPECT_TRUE(field->hasFocus());
    // Disappearing takes the list out of the window's action targets and drops its observers while
    // the window still exists.
    list->viewWillDisappear();
}

// Copying an empty selection empties the clipboard, so that a later paste cannot bring back older
// content, and the writer is not called. With row 1 selected, the writer receives exactly that
// document, food.
TEST_F(ZRDocumentListViewControllerTest, CopyWithNothingSelectedClearsTheClipboard)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    QList<QStringList> written;
    // The writer is static and therefore shared by all lists, and this one refers to the local
    // "written". It has to be taken out again before the test ends.
    ZRDocumentListViewController::setDocumentsWriter(
        [&](QClipboard *, const QList<DocumentSchema> &documents, const std::shared_ptr<ZRLibraryRecords> &) {
            written.append(titles(documents));
        });
    QGuiApplication::clipboard()->setText(u"left over"_s);
    list->copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(written.isEmpty());
    list->tableView()->selectRow(1);
    list->performAction(u"copy:"_s, nullptr);
    EXPECT_EQ(written, QList<QStringList>{QStringList{u"food"_s}});
    ZRDocumentListViewController::setDocumentsWriter({});
}

// The pane shows the dashboard when no row or several rows are selected, the detail view for
// exactly one row, and the placeholder when the list has no rows.
TEST_F(ZRDocumentListViewControllerTest, ThePaneFollowsTheSelectionAndKeepsOneDetailView)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    DocumentListDestinationManager *manager = list->manager();
    ASSERT_TRUE(manager);
    ZqView *pane = list->destinationView();
    EXPECT_EQ(pane->viewController(), manager->dashboardViewController());

    list->tableView()->selectRow(0);
    // The pointer is kept to show that a change of row reuses the same detail controller and
    // merely gives it another represented object.
    ZqViewControllerBase *detail = pane->viewController();
    EXPECT_EQ(detail, manager->detailViewController());
    const QVariant first = detail->representedObject();
    list->tableView()->selectRow(2);
    EXPECT_EQ(pane->viewController(), detail);
    EXPECT_NE(detail->representedObject(), first);

    // Select without Clear adds row 0 to the selected row 2. Two rows are then selected, so the
    // dashboard returns and the detail lets go of its document.
    list->tableView()->selectionModel()->select(list->arrayController()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(pane->viewController(), manager->dashboardViewController());
    EXPECT_FALSE(detail->representedObject().isValid());

    // A predicate that matches nothing gives an empty list, a different state from a filled list
    // without a selection.
    show(list, node(u"none"_s, Predicate::falsePredicate()));
    EXPECT_EQ(pane->viewController(), manager->placeholderViewController());
}

TEST_F(ZRDocumentListViewControllerTest, TheListIsAWindowTargetExactlyWhileVisible)
{
    ZRDocumentListViewController *list = makeList(false);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(list->view());
    window.show();
    ZRActionRouter *router = ZRActionRouter::forWindow(&window);
    // The second round shows that appearing and disappearing are balanced. A target registered
    // twice would break the comparison with a list of one, and an observer left behind would break
    // the count of zero.
    for (int round = 0; round < 2; ++round) {
        list->viewWillAppear();
        list->viewDidAppear();
        EXPECT_EQ(router->supplementalTargets(), QList<QObject *>{list});
        EXPECT_EQ(router->targetForAction(u"doSortByGross:"_s), list);
        list->viewWillDisappear();
        EXPECT_TRUE(router->supplementalTargets().isEmpty());
        EXPECT_EQ(list->notificationObservers().observers().size(), 0u);
    }
}

// A node may still be handed over after the tear-down, when the array controller is already null.
// The controller must then do no more than log a warning.
TEST_F(ZRDocumentListViewControllerTest, AfterTheTearDownANodeOnlyLogs)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    list->performDeinit();
    EXPECT_EQ(list->viewState(), ZqViewState::invalidated);
    EXPECT_EQ(list->arrayController(), nullptr);
    // The recorder starts after the first performDeinit(), so the message of that call is not in
    // it. A count of 0 at the end therefore means that the second call did not run the tear-down
    // again.
    ZqLogRecorder log;
    show(list, node(u"starred"_s));
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"representedObject.didSet called after invalidate"_s).size(),
              1);
    list->performDeinit(); // a second time changes nothing
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"#deinit ZRDocumentListViewController"_s).size(), 0);
}

TEST_F(ZRDocumentListViewControllerTest, DoubleClickOpensTheClickedRowsDocumentAndNothingBelowTheLastRow)
{
    // Opening an asset needs the library to be open, and the scope lasts until the end of the
    // test.
    const OpenLibraryScope open(library);
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    QList<DocumentSchema> rows = list->arrayController()->arrangedDocuments();
    ASSERT_EQ(titles(rows), (QStringList{u"ticket"_s, u"food"_s, u"bread"_s, u"old"_s}));
    // Every asset contains its own document's title, so the content of the opened copy tells which
    // row was used.
    for (DocumentSchema &row : rows)
        row.setAsset(library->zqAssetStoreInLibrary("%PDF-1.7 " + row.title().toUtf8(),
                                                    QString(),
                                                    u"application/pdf"_s,
                                                    {}));
    save();
    QList<QUrl> opened;
    // Replaces the opener, so the test records the URL and no outside program is started.
    // Returning true reports success.
    library->setFileOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // With four rows the valid indexes are 0 to 3. Both -1, for a click that hit no row, and 4,
    // one past the end, must open nothing.
    list->handleDoubleClick(-1);
    list->handleDoubleClick(4);
    EXPECT_TRUE(opened.isEmpty());
    list->handleDoubleClick(1);
    ASSERT_EQ(opened.size(), 1);
    QFile copy(opened[0].toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.7 food"));
}

TEST_F(ZRDocumentListViewControllerTest, TheListGrowsWithTheWindowAndKeepsTheUsersDivider)
{
    const auto split = [](ZRDocumentListViewController *list) {
        return list->view()->findChild<QSplitter *>(u"documentListSplit"_s);
    };
    // A new list is built for every width, and the events are processed so that the splitter is
    // laid out before its sizes are read.
    const auto open = [&](int width) {
        ZRDocumentListViewController *list = makeList();
        list->view()->resize(width, 500);
        QApplication::processEvents();
        EXPECT_TRUE(split(list));
        return list;
    };
    // A wide window does not leave the list at its narrow opening width beside an empty pane.
    ZRDocumentListViewController *wide = open(1800);
    EXPECT_GT(split(wide)->sizes().first(), 1800 / 3);

    ZRDocumentListViewController *first = open(1000);
    QSplitter *divider = split(first);
    // In a QSplitter, handle 0 is always hidden. Handle 1 is the one between the first two
    // widgets.
    QSplitterHandle *handle = divider->handle(1);
    const QPoint grip = handle->rect().center();
    const int from = handle->mapTo(divider, grip).x();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Mouse positions are relative to the handle, so the target of 700 in the splitter becomes a
    // distance from the grip. If the grip were at 400, the pointer would move by 300.
    QTest::mouseMove(handle, grip + QPoint(700 - from, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(700 - from, 0));
    const int moved = divider->sizes().first();
    EXPECT_NEAR(moved, 700, 2);

    // The next list of the same size opens where the user left the divider, and a larger one keeps the
    // proportion.
    EXPECT_NEAR(split(open(1000))->sizes().first(), moved, 2);
    // The position is kept as a share of the width: about 700 of 1000 becomes 1400 of 2000.
    // Doubling also doubles the rounding error, hence the wider tolerance.
    EXPECT_NEAR(split(open(2000))->sizes().first(), 2 * moved, 6);
}

} // namespace

// Edit > Select All, routed as the menu routes it, does what Ctrl+A in the list does.
TEST_F(ZRDocumentListViewControllerTest, EditSelectAllSelectsEveryRowOfTheList)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    // The router is found from the list's view, and the action's object name serves as the
    // selector it sends.
    ZRActionRouter *router = ZRActionRouter::forWidget(list->view());
    ASSERT_NE(router, nullptr);
    auto *item = new QAction(u"Select All"_s, list->view());
    item->setObjectName(u"selectAll:"_s);
    router->route(item);
    // The focus is put on the table because Select All is meant for the focused view. More than
    // one row is required, or selecting a single row would pass as well.
    list->tableView()->setFocus();
    ASSERT_GT(list->tableView()->model()->rowCount(), 1);
    EXPECT_TRUE(router->validateItem(item));
    item->trigger();
    EXPECT_EQ(list->tableView()->selectionModel()->selectedRows().size(),
              list->tableView()->model()->rowCount());
}
