// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/DocumentListDestinationManager.h"

#include "ListTestSupport.h"
#include "list/ui/ZRDestinationStandIn.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "list/ui/ZRListNode.h"
#include "window/ui/DestinationViewManager.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace
{

// Checks which view the destination manager puts into the pane beside the document list: a
// placeholder for an empty list, a dashboard while nothing is selected, or the detail of a
// selected document. Tests create the pane and the array controller first and the manager last,
// then let setUp fetch before the manager chooses. Later changes to the selection, the filter or
// the library must reach the view already shown. The last test goes one level up, where the
// window's own manager builds the list or the table from registered factories.
class DocumentListDestinationManagerTest : public ListFixture
{
protected:
    // Lists the library's documents in `documents` and lets `manager` choose the pane's view for them.
    void setUp(ZRDocumentArrayController &documents, DocumentListDestinationManager &manager)
    {
        documents.setDelegate([this] { return moc; });
        documents.attachToContext();
        // Fetched before setupManager, which picks its first view by what is listed; the other way
        // round it would meet an empty list.
        documents.safeFetch();
        manager.setupManager();
    }
};

TEST_F(DocumentListDestinationManagerTest, AMissingPartIsLoggedAndNothingIsKept)
{
    ZqView pane;
    ZRDocumentArrayController documents;

    // Each case leaves out one of the three parts and gives the other two, so the message can be
    // tied to the missing one.
    struct Case {
        const char *name;
        bool library;
        bool arrayController;
        bool pane;
        const char *message;
    };

    for (const Case &c :
         {Case{"NoLibrary", false, true, true, "#lm DocumentListDestinationManager.init: Library is nil"},
          Case{"NoArrayController",
               true,
               false,
               true,
               "#lm DocumentListDestinationManager.init: arrayController is nil"},
          Case{"NoPane",
               true,
               true,
               false,
               "#lm DocumentListDestinationManager.init: destinationView is nil"}}) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the comparison below also proves that only one warning
        // is logged.
        ZqLogRecorder log;
        DocumentListDestinationManager manager(c.pane ? &pane : nullptr,
                                               c.library ? library : nullptr,
                                               c.arrayController ? &documents : nullptr);
        EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#lm"_s), QStringList{QString::fromLatin1(c.message)});
        // One missing part makes the manager drop the others as well: without a library it still
        // received a pane and a controller, yet both read as null.
        EXPECT_EQ(manager.destinationView(), nullptr);
        EXPECT_EQ(manager.arrayController(), nullptr);
        // Setting up such a manager must do nothing; the pane was passed in two of the cases and
        // has to stay empty.
        manager.setupManager();
        EXPECT_EQ(manager.detailViewController(), nullptr);
        EXPECT_EQ(pane.viewController(), nullptr);
    }
}

TEST_F(DocumentListDestinationManagerTest, AnEmptyListShowsThePlaceholderAndCleanupEmptiesThePane)
{
    ZqView pane;
    ZRDocumentArrayController documents;
    // Declared last and therefore destroyed first, while the pane and the controller it points to
    // still exist.
    DocumentListDestinationManager manager(&pane, library, &documents);
    setUp(documents, manager);
    EXPECT_EQ(pane.viewController(), manager.placeholderViewController());
    const auto *dashboard = qobject_cast<ZRDestinationStandIn *>(manager.dashboardViewController());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->arrayController(), &documents);
    // Cleanup both empties the pane and lets go of the placeholder, so neither keeps a pointer to
    // the other's view.
    manager.cleanup();
    EXPECT_EQ(pane.viewController(), nullptr);
    EXPECT_EQ(manager.placeholderViewController(), nullptr);
}

TEST_F(DocumentListDestinationManagerTest,
       TheDetailPaneNamesItsDocumentAfterAContextResetAndNothingOnceClosed)
{
    document(u"bread"_s, 3);
    save();
    ZqView pane;
    ZRDocumentArrayController documents;
    DocumentListDestinationManager manager(&pane, library, &documents);
    setUp(documents, manager);
    documents.selectionModel()->select(documents.index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Called directly, so the test does not depend on when a selection change would switch the
    // pane.
    manager.showSelectedViewController();
    const auto *detail = qobject_cast<ZRDestinationStandIn *>(manager.detailViewController());
    ASSERT_TRUE(detail);
    ASSERT_EQ(pane.viewController(), detail);
    EXPECT_EQ(detail->text(), u"bread"_s);
    // The reset frees the document object the pane was shown; the pane reads the document again.
    moc->reset();
    EXPECT_EQ(detail->text(), u"bread"_s);
    // With the library closed the document cannot be read again; the pane has to give empty text
    // instead of its last title.
    library->close();
    EXPECT_EQ(detail->text(), QString());
}

TEST_F(DocumentListDestinationManagerTest, TheDashboardCountsWhatTheListShowsNow)
{
    for (int day = 1; day <= 3; ++day)
        document(u"doc %1"_s.arg(day), day);
    save();
    ZqView pane;
    ZRDocumentArrayController documents;
    DocumentListDestinationManager manager(&pane, library, &documents);
    setUp(documents, manager);
    ZqViewControllerBase *dashboard = manager.dashboardViewController();
    ASSERT_EQ(pane.viewController(), dashboard);
    // The same label is read in all the cases below, so the dashboard must update its text in
    // place and not swap the label for a new one.
    const QLabel *shown = dashboard->view()->findChild<QLabel *>();
    ASSERT_TRUE(shown);
    // Rows are added one at a time after clearing, so the dashboard passes through smaller
    // selections before the final one. An empty list of rows just clears.
    const auto selectRows = [&](const QList<int> &rows) {
        documents.selectionModel()->clearSelection();
        for (int row : rows)
            documents.selectionModel()->select(documents.index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const auto documentsText = [](int count) {
        return count == 1 ? u"1 document"_s : u"%1 documents"_s.arg(count);
    };

    struct Case {
        const char *name;
        std::function<void()> change;
        // The number of documents the dashboard has to show, which is the selection if there is
        // one and the whole list otherwise.
        int expected;
    };

    // Each case starts from the state the one before left.
    for (const Case &c : std::initializer_list<Case>{
             {"NoSelection", [] {}, 3},
             {"DocumentsAddedWhileNothingIsSelected",
              [&] {
                  // Only saved, with no fetch called here: the list and the dashboard have to
                  // notice the two new documents themselves, going from 3 to 5.
                  document(u"doc 4"_s, 4);
                  document(u"doc 5"_s, 5);
                  save();
              },
              5},
             {"TwoSelected",
              [&] {
                  selectRows({0, 2});
              },
              2},
             {"DocumentAddedBesideASelection",
              [&] {
                  // The list grows to six rows, but the two selected ones still decide the number.
                  document(u"doc 6"_s, 6);
                  save();
              },
              2},
             {"SelectionCleared", [&] { selectRows({}); }, 6},
             {"FilteredList",
              [&] {
                  // Hides one of the six documents, and nothing is selected at this point, which
                  // leaves 5.
                  documents.safeSetFilterPredicate(Predicate::fromFormat(u"title <> %@"_s, {u"doc 3"_s}));
              },
              5},
             {"DocumentAddedToTheFilteredList",
              [&] {
                  // Only the first of these passes the filter; the second repeats the excluded
                  // title. The count therefore goes from 5 to 6, not 7.
                  document(u"doc 7"_s, 7);
                  document(u"doc 3"_s, 8);
                  save();
              },
              6},
         }) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(shown->text(), documentsText(c.expected));
        // Ties the text to the controller's own answer, so the two cannot drift apart unnoticed.
        EXPECT_EQ(int(documents.activeRecords().size()), c.expected);
    }
}

TEST_F(DocumentListDestinationManagerTest, TheWindowShowsTheRegisteredListForADocumentNode)
{
    document(u"bread"_s, 3);
    save();
    library->handleDocumentsCount(); // an empty library would get the placeholder
    zrRegisterDocumentListDestinations(&settings);
    // Only 1 is the table; any other value, the list.
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Written before the manager is made, since the mode decides which of the two views it
        // builds.
        settings.setValue(u"ViewMode"_s, mode);
        ZqView pane;
        DestinationViewManager manager(&pane, library, &settings);
        manager.setupManager();
        // Held here for the whole pass, because the view is handed a raw pointer to the node.
        const std::shared_ptr<ZRTreeObject> all = node(u"all"_s);
        manager.showViewController(all.get());
        // The table controller derives from the list controller, so this cast succeeds in every
        // mode; the next check tells the two apart.
        auto *list = dynamic_cast<ZRDocumentListViewController *>(manager.documentListViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(dynamic_cast<ZRDocumentTableViewController *>(list) != nullptr, mode == 1);
        EXPECT_EQ(list->libraryRecords(), library);
        EXPECT_EQ(list->settings(), &settings);
        EXPECT_EQ(zrTreeObject(list->representedObject()), all.get());
        EXPECT_EQ(titles(list->arrayController()->arrangedDocuments()), QStringList{u"bread"_s});
        manager.cleanup();
    }
    // Registrations are static and would outlast this test; empty factories put the registry back
    // for whatever runs next in the process.
    for (const auto destination : {DestinationViewManager::Destination::documentList,
                                   DestinationViewManager::Destination::documentTable})
        DestinationViewManager::registerDestination(destination, {});
}

} // namespace
