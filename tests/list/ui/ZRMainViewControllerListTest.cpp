// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ListTestSupport.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqView.h"
#include "import/ZRDragMimeData.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "model/CategorySchema.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "window/ZRTreeItemModel.h"
#include "window/ZRTreeRefresh.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRMainViewController.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRPlaceholderViewController.h"
#include "window/ui/ZRTreeController.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// What one event of the library did to the window: the list's reloads, the tree's rebuilds and badge
// passes, and the documents then selected.
struct Reactions {
    // Counts modelReset signals, so zero means that the rows were not fetched into a reset model,
    // whatever happened to the selection.
    qsizetype listReloads = 0;
    qsizetype treeRebuilds = 0;
    // Counted apart from rebuilds because one can happen without the other: changed counts give a
    // badge pass with no rebuild, changed records a rebuild with no badge pass.
    qsizetype badgePasses = 0;
    // Titles, read once the window has settled, so a failure names documents rather than uids.
    QStringList selected;

    friend bool operator==(const Reactions &, const Reactions &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Reactions. Without it a failed comparison would print raw bytes.
void PrintTo(const Reactions &r, std::ostream *out)
{
    *out << "{reloads " << r.listReloads << ", rebuilds " << r.treeRebuilds << ", badges " << r.badgePasses
         << ", selected " << r.selected.join(u',').toStdString() << "}";
}

// A library window's main view over the fixture's library, its "all" node showing the document list.
class ZRMainViewControllerListTest : public ListFixture
{
protected:
    // The order matters: documents are saved before the library counts them, and the list
    // destinations are registered before a node is selected, because the list is then asked of the
    // destination manager. The drag function and the destinations are static and outlive the
    // fixture, so TearDown has to undo both.
    void SetUp() override
    {
        ListFixture::SetUp();
        bread = document(u"bread"_s, 3).uid();
        ticket = document(u"ticket"_s, 9).uid();
        food = document(u"food"_s, 5).uid();
        save();
        library->handleDocumentsCount(); // an empty library would get the placeholder
        // Dragged rows carry what the application's list hands out.
        ZRDocumentListViewController::setDocumentsDragData(
            [](const QList<DocumentSchema> &documents, const std::shared_ptr<ZRLibraryRecords> &from) {
                return new ZRDragMimeData(from, documents);
            });
        zrRegisterDocumentListDestinations(&settings);
        window.resize(900, 600);
        auto *host = new ZqView;
        window.setCentralWidget(host);
        main->setLibraryRecords(library);
        host->setViewController(main);
        window.show();
        // The tree fills while the event loop runs, so this polls for up to five seconds. A failed
        // assertion here keeps GoogleTest from running the test body.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !main->treeContent().isEmpty(); }, 5000));
        main->handleSelectTreeNodeWithUID(u"all"_s);
        // The cast gives null when the manager shows no list or a controller of another kind,
        // which the assertion below catches before a test uses it.
        list = dynamic_cast<ZRDocumentListViewController *>(main->manager()->documentListViewController());
        ASSERT_TRUE(list);
        // Lets the reloads and rebuilds caused by the setup finish, or the first measured event
        // would be charged with them.
        settle();
    }

    void TearDown() override
    {
        window.close();
        // Empty registrations replace those made in SetUp, so the next test does not inherit
        // factories tied to this fixture's settings.
        for (const auto destination : {DestinationViewManager::Destination::documentList,
                                       DestinationViewManager::Destination::documentTable})
            DestinationViewManager::registerDestination(destination, {});
        ZRDocumentListViewController::setDocumentsDragData({});
        ListFixture::TearDown();
    }

    // Long enough for a debounced rebuild and the badge pass after it.
    static void settle() { QTest::qWait(1300); }

    // Measures one event. The spies are new in each call and so start at zero, and they are
    // attached before the event and read after settling, which also catches delayed work. The
    // caller must have let earlier work settle, and the list pointer must name the controller now
    // shown.
    Reactions reactionsTo(const std::function<void()> &event)
    {
        QSignalSpy reloads(list->arrayController(), &QAbstractItemModel::modelReset);
        QSignalSpy rebuilds(main->treeRefresh(), &ZRTreeRefresh::rendered);
        QSignalSpy badges(main->treeRefresh(), &ZRTreeRefresh::badgesApplied);
        event();
        settle();
        return {reloads.size(),
                rebuilds.size(),
                badges.size(),
                titles(list->arrayController()->selectedDocuments())};
    }

    QMainWindow window;
    ZRMainViewController *main = ZqViewControllerBase::create<ZRMainViewController>(&settings);
    // Null until SetUp. Tests that select another node ask the manager again instead of relying on
    // the earlier pointer.
    ZRDocumentListViewController *list = nullptr;
    QString bread;
    QString ticket;
    QString food;
};

// The cases run in order on one window and the selection carries over: the request selects bread,
// the insertion moves it to food, and the remaining events must leave food selected. Reordering
// the cases changes the expected selections.
TEST_F(ZRMainViewControllerListTest, EachDocumentEventOfTheLibraryMovesTheListTheTreeAndTheSelectionOnce)
{
    ZRLibraryDocumentEvents *events = library->documentEvents();
    const ZRImportBatch byHand{QDateTime(QDate(2026, 3, 20), QTime(9, 0)), std::nullopt};

    struct Case {
        const char *name;
        std::function<void()> event;
        Reactions expected;
    };

    const std::vector<Case> cases = {
        {"SelectionRequested",
         [&] {
             events->requestSelection({{bread}, std::nullopt});
         },
         {1, 0, 0, {u"bread"_s}}}, // a reveal fetches afresh
        {"Inserted",
         [&] {
             // The document is already in the list, as the test adds no record, so only the
             // selection is expected to move: no reload, no rebuild, no badge pass.
             events->announceInserted({{food}, byHand});
         },
         {0, 0, 0, {u"food"_s}}},
        {"Changed", [&] { events->announceChanged({}); }, {1, 1, 1, {u"food"_s}}},
        {"RecordsChanged", [&] { events->announceRecordsChanged({}); }, {1, 1, 0, {u"food"_s}}},
        {"CountsChanged", [&] { events->announceCountsChanged({}); }, {0, 0, 1, {u"food"_s}}},
        {"Removed",
         [&] {
             // Ticket is not the selected document, so food has to survive the reload that this
             // event causes.
             events->announceRemoved({{ticket}, std::nullopt});
         },
         {1, 1, 1, {u"food"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reactionsTo(c.event), c.expected);
    }
}

TEST_F(ZRMainViewControllerListTest, AnEmptyListShowsTheEmptyStatePlaceholderBesideIt)
{
    // None of the fixture's three documents is starred, so this filter yields a list with no rows.
    main->handleSelectTreeNodeWithUID(u"filter/starred"_s);
    settle();
    // Another node is selected now, so the list is fetched again before its rows are counted.
    list = dynamic_cast<ZRDocumentListViewController *>(main->manager()->documentListViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arrayController()->rowCount(), 0);
    auto *title = main->destinationView()->findChild<QLabel *>(u"textField"_s);
    auto *subline = main->destinationView()->findChild<QLabel *>(u"sublineTextField"_s);
    ASSERT_TRUE(title && subline);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), zqLocalized(u"window.placeholder.title"_s));
    EXPECT_EQ(subline->text(), zqLocalized(u"window.placeholder.subline"_s));
    // Finding labels by object name alone could match some other view, so this checks that the
    // title's parent view belongs to the placeholder controller.
    EXPECT_NE(qobject_cast<ZRPlaceholderViewController *>(
                  ZqViewControllerBase::controllerOfView(title->parentWidget())),
              nullptr);
}

// The rows of the documents dragged as the list hands them out, onto a node of the tree, with the
// modifiers held; whether the tree took the drop.
bool dragOntoNode(ZRDocumentListViewController &list,
                  ZRMainViewController &main,
                  const QList<DocumentSchema> &rows,
                  const QString &uid,
                  Qt::KeyboardModifiers modifiers)
{
    ZRDocumentArrayController *documents = list.arrayController();
    QModelIndexList dragged;
    for (const DocumentSchema &row : rows) {
        // Looks the row up by its managed object, so the caller can pass records without knowing
        // where the current list placed them. A document that isn't listed ends the drag with
        // false.
        const qsizetype at = documents->objects().indexOf(row.object());
        if (at < 0)
            return false;
        dragged.append(documents->index(int(at), 0));
    }
    // The events below only hold a plain pointer to this data, so it has to live until the drop
    // has been handled. The unique pointer then frees it.
    const std::unique_ptr<QMimeData> data(documents->mimeData(dragged));
    // Reported as a failure of its own, since a bare false would look like the tree refusing the
    // drop, which one caller expects.
    if (!data) {
        ADD_FAILURE() << "the list gave no drag data";
        return false;
    }
    ZROutlineView *tree = main.treeController()->treeView();
    // A node inside a collapsed section has an empty visual rectangle, so there would be no point
    // to drop on.
    tree->expandAll();
    const QModelIndex node = main.treeController()->model()->indexForUid(uid);
    if (!node.isValid())
        return false;
    // Scrolling comes before the rectangle is read: the centre is in viewport coordinates and has
    // to lie inside the visible area.
    tree->scrollTo(node);
    const QPoint at = tree->visualRect(node).center();
    // Offers copy, link and move together, leaving the choice to the tree. The held modifiers
    // travel in each event.
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    // Follows the sequence of a real drag: enter, move, drop. They go to the viewport because item
    // views receive their drag events there, and the position is relative to it.
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &move);
    // A refused move ends the drag, as no drop would follow it in a real one.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &drop);
    return drop.isAccepted();
}

// Drops the same two documents on one node after another and reads the effect from the records.
// The drops build on each other: a plain drop sets the star, tag or trash state, and the Shift
// case after it takes that state away again. The contact set by one case is what the unassigned
// node has to clear.
TEST_F(ZRMainViewControllerListTest, DocumentsDraggedFromTheListOntoEachKindOfNodeTakeWhatTheNodeStandsFor)
{
    const QString acme = contact(u"Acme"_s);
    CategorySchema travel(moc->insertObject(QString::fromLatin1(CategorySchema::entityName)));
    travel.setTitle(u"Travel"_s);
    TagSchema tax(moc->insertObject(QString::fromLatin1(TagSchema::entityName)));
    tax.setTitle(u"Tax"_s);
    // The contact, category and tag sections are switched on so that the tree has nodes to drop
    // on.
    SettingsSchema sections = *library->settingsShare();
    sections.setSShowContact(true);
    sections.setSShowCategory(true);
    sections.setSShowTag(true);
    save();
    // The new records and settings reach the tree through this event. The rebuild is delayed, so
    // the test waits for the tag's node to appear, for at most five seconds.
    library->documentEvents()->announceRecordsChanged({});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return main->treeController()->model()->indexForUid(tax.uid()).isValid(); },
                        5000));
    // Selects a node, waits for its list and returns it, or null if the node shows something other
    // than a document list.
    const auto listOf = [&](const QString &node) {
        main->handleSelectTreeNodeWithUID(node);
        settle();
        return dynamic_cast<ZRDocumentListViewController *>(main->manager()->documentListViewController());
    };
    list = listOf(u"all"_s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->arrayController()->rowCount(), 3);
    // These are records and not row numbers, so they stay usable when the trash list replaces this
    // one. Each drag looks up their rows again.
    const DocumentSchema first(list->arrayController()->objects().at(0));
    const DocumentSchema second(list->arrayController()->objects().at(1));

    struct Case {
        const char *name;
        QString listed; // the node whose list the documents are dragged from
        QString uid;
        Qt::KeyboardModifiers modifiers;
        // Asked of both documents after the drop, and true when the record shows what the node and
        // modifiers call for.
        std::function<bool(const DocumentSchema &)> took;
    };

    // Order is part of the data. TrashWithShift drags from the trash list because the case before
    // it moved the documents there, and it brings them back, so the final check finds them under
    // "all" again. An unset archived value counts as not archived.
    const std::vector<Case> cases = {
        {"Starred",
         u"all"_s,
         u"filter/starred"_s,
         Qt::NoModifier,
         [](const DocumentSchema &d) { return d.star(); }},
        {"StarredWithShift",
         u"all"_s,
         u"filter/starred"_s,
         Qt::ShiftModifier,
         [](const DocumentSchema &d) { return !d.star(); }},
        {"Contact",
         u"all"_s,
         acme,
         Qt::NoModifier,
         [&](const DocumentSchema &d) { return d.contact() == acme; }},
        {"NoContact",
         u"all"_s,
         u"contacts/unassigned"_s,
         Qt::NoModifier,
         [](const DocumentSchema &d) { return d.contact().isEmpty(); }},
        {"Category",
         u"all"_s,
         travel.uid(),
         Qt::NoModifier,
         [&](const DocumentSchema &d) { return d.category() == travel.uid(); }},
        {"Tag",
         u"all"_s,
         tax.uid(),
         Qt::NoModifier,
         [&](const DocumentSchema &d) { return d.zqTagsAsCommaSeparatedString() == u"Tax"_s; }},
        {"TagWithShift",
         u"all"_s,
         tax.uid(),
         Qt::ShiftModifier,
         [](const DocumentSchema &d) { return d.zqTags().isEmpty(); }},
        {"Trash",
         u"all"_s,
         u"trash"_s,
         Qt::NoModifier,
         [](const DocumentSchema &d) { return d.archived().value_or(false); }},
        {"TrashWithShift",
         u"trash"_s,
         u"trash"_s,
         Qt::ShiftModifier,
         [](const DocumentSchema &d) { return !d.archived().value_or(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list = listOf(c.listed);
        ASSERT_TRUE(list);
        // An assertion rather than an expectation: if one drop is refused, the later cases would
        // start from the wrong state and fail misleadingly.
        ASSERT_TRUE(dragOntoNode(*list, *main, {first, second}, c.uid, c.modifiers));
        EXPECT_TRUE(c.took(first));
        EXPECT_TRUE(c.took(second));
    }
    // A section heading takes nothing.
    list = listOf(u"all"_s);
    EXPECT_FALSE(dragOntoNode(*list, *main, {first}, u"contacts"_s, Qt::NoModifier));
}

} // namespace
