// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRMainViewController.h"

#include "LibraryWindowSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRSplitView.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "model/ContactSchema.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeItemModel.h"
#include "window/ZRTreeRefresh.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRPlaceholderViewController.h"
#include "window/ui/ZRScrollView.h"
#include "window/ui/ZRTreeActions.h"
#include "window/ui/ZRTreeController.h"
#include "window/ui/ZRTreeItemPopover.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A ready library and a main view shown in a window, its tree built.
struct MainViewFixture {
    LibraryFixture libraryFixture;
    std::shared_ptr<ZRDorvaneLibrary> library = libraryFixture.openReady();
    TestSettings defaults;
    QMainWindow window;
    ZRMainViewController *controller = ZqViewControllerBase::create<ZRMainViewController>(&defaults.settings);

    MainViewFixture()
    {
        // The library has to be set before the view is put into the window and shown, because
        // showing it starts the work on the tree.
        controller->setLibraryRecords(library);
        window.resize(900, 600);
        auto *host = new ZqView;
        window.setCentralWidget(host);
        host->setViewController(controller);
        window.show();
        // The tree fills in later turns of the event loop. EXPECT is used because a gtest ASSERT
        // returns from its function and can't stand in a constructor.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->treeContent().isEmpty(); }, 5000));
    }

    ~MainViewFixture()
    {
        // The window closes before the library does, so the main view is off screen by then.
        // Draining the workers comes last, while the members still exist.
        window.close();
        library->close();
        drainWorkers();
    }

    RecordingImport &import() { return *libraryFixture.imports.back(); }
};

} // namespace

// The progress bar's look for the import module's numbers.
struct ProgressCase {
    const char *name;
    int max;
    int value;
    bool barShown;
    // Indeterminate means that minimum and maximum are both 0, which Qt draws as a busy bar
    // without a percentage.
    bool indeterminate;
    bool stopShown;
    // The opposite of barShown in the listed cases: the archive toggle and the progress bar take
    // turns.
    bool archiveShown;
};

class ZRMainViewControllerProgressTest : public testing::TestWithParam<ProgressCase>
{
};

TEST_P(ZRMainViewControllerProgressTest, ShowsTheImportProgress)
{
    const ProgressCase &c = GetParam();
    MainViewFixture f;
    // Sent as a notification and not through handleProgress(), so the controller's subscription is
    // tested along with the display.
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateProgressUI,
                                               nullptr,
                                               {{u"max"_s, c.max}, {u"value"_s, c.value}});
    QProgressBar *bar = f.controller->progressIndicator();
    EXPECT_EQ(bar->isVisibleTo(&f.window), c.barShown);
    EXPECT_EQ(bar->minimum() == 0 && bar->maximum() == 0, c.indeterminate);
    // Range and value are compared just for a determinate bar. A busy bar has a maximum of 0
    // whatever c.max says: the case 10 with 0 done shows 0, the case 10 with 3 done shows 10 and
    // 3.
    if (!c.indeterminate) {
        EXPECT_EQ(bar->maximum(), c.max);
        EXPECT_EQ(bar->value(), c.value);
    }
    EXPECT_EQ(f.controller->progressStop()->isVisibleTo(&f.window), c.stopShown);
    EXPECT_EQ(f.controller->archivedButton()->isVisibleTo(&f.window), c.archiveShown);
}

// A value of 0 keeps the bar busy however many items wait; the first finished item turns it into a
// measured one. The names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ZRMainViewControllerProgressTest,
                         testing::Values(ProgressCase{"QueueEmpty", 0, 0, false, true, false, true},
                                         ProgressCase{"OnePending", 1, 0, true, true, true, false},
                                         ProgressCase{"SeveralNoneDone", 10, 0, true, true, true, false},
                                         ProgressCase{"ThreeOfTen", 10, 3, true, false, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZRMainViewControllerTest, StoppingDimsTheBarUntilTheQueueIsEmpty)
{
    // The stop ends at the progress post of the empty queue, or when the module reports its queue
    // drained (from a worker) before any post.
    for (const bool moduleReports : {false, true}) {
        SCOPED_TRACE(moduleReports);
        MainViewFixture f;
        // Work is left in the queue, so the stop can't be over at once and the draining state can
        // be looked at.
        f.import().operations = 3;
        // Starts from a measured bar, 3 of 10, so that the change to the busy look after the stop
        // is visible.
        f.controller->handleProgress({{u"max"_s, 10}, {u"value"_s, 3}});
        f.controller->doStopImport();
        // The stop asks the import for both: to stop everything and to cancel the operations
        // already queued.
        EXPECT_TRUE(f.import().calls.contains(u"stopAll"_s));
        EXPECT_TRUE(f.import().calls.contains(u"cancelAllOperations"_s));
        EXPECT_TRUE(f.controller->isCancelled());
        auto *opacity =
            qobject_cast<QGraphicsOpacityEffect *>(f.controller->progressIndicator()->graphicsEffect());
        // The pointer is used again at the end, where the opacity is back at 1.0. The effect
        // therefore has to stay on the bar and be reset, not removed.
        ASSERT_NE(opacity, nullptr);
        EXPECT_DOUBLE_EQ(opacity->opacity(), 0.5);

        // Still draining: indeterminate, no stop button.
        f.controller->handleProgress({{u"max"_s, 10}, {u"value"_s, 5}});
        QProgressBar *bar = f.controller->progressIndicator();
        EXPECT_TRUE(bar->isVisibleTo(&f.window));
        EXPECT_EQ(bar->maximum(), 0);
        EXPECT_FALSE(f.controller->progressStop()->isVisibleTo(&f.window));

        // Empty: the bar goes, the toggle comes back, the bar's look is restored.
        f.import().operations = 0;
        if (moduleReports) {
            ASSERT_TRUE(f.import().stopCompletion);
            // The completion runs on a foreign thread, while widgets may be touched only on the
            // main one. After join() the worker is done, but the controller's state changes in a
            // later turn of the event loop, hence the wait.
            std::thread worker(std::move(f.import().stopCompletion));
            worker.join();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.controller->isCancelled(); }, 2000));
        } else {
            // Called on the main thread, this ends the stop before it returns, so nothing has to
            // be waited for.
            f.controller->handleProgress({{u"max"_s, 0}, {u"value"_s, 0}});
        }
        EXPECT_FALSE(bar->isVisibleTo(&f.window));
        EXPECT_TRUE(f.controller->archivedButton()->isVisibleTo(&f.window));
        EXPECT_DOUBLE_EQ(opacity->opacity(), 1.0);
        EXPECT_FALSE(f.controller->isCancelled());
    }
}

TEST(ZRMainViewControllerTest, StoppingAnIdleQueueEndsOnTheNextTurn)
{
    MainViewFixture f;
    // No operations were set, so there is nothing to drain. The cancelled state still holds right
    // after the call and ends when the event loop runs again.
    f.controller->doStopImport();
    EXPECT_TRUE(f.controller->isCancelled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.controller->isCancelled(); }, 2000));
}

TEST(ZRMainViewControllerTest, SelectNodeNotificationsSelectAndTheDestinationFollows)
{
    // Declared before the fixture, so it is in place before the main view is built and is
    // destroyed after it.
    RegisteredDestinations registered;
    MainViewFixture f;
    ZRTreeController *tree = f.controller->treeController();
    ASSERT_NE(f.controller->manager(), nullptr);
    // An empty library lists its trash.
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"trash"_s}});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tree->selectedNode() && tree->selectedNode()->uid() == u"trash"_s; },
                        2000));
    // With no documents the trash still gets the document list, whereas "all" gets the
    // placeholder, as the end of this test shows.
    EXPECT_EQ(f.controller->destinationView()->viewController(),
              f.controller->manager()->documentListViewController());

    // Selecting the selected node again changes nothing.
    QSignalSpy changes(tree, &ZRTreeController::selectedNodeChanged);
    f.controller->handleSelectTreeNodeWithUID(u"trash"_s);
    // A number is not a usable uid. It is ignored, and the selection stays on the trash.
    f.controller->handleSelectTreeNodeWithUID(42);
    EXPECT_EQ(changes.count(), 0);

    f.controller->handleSelectTreeNodeWithUID(u"all"_s);
    // Checked without a wait: a direct call selects the node before it returns.
    EXPECT_EQ(tree->selectedNode()->uid(), u"all"_s);
    EXPECT_EQ(f.controller->destinationView()->viewController(),
              static_cast<ZqViewControllerBase *>(f.controller->manager()->placeholderViewController()));
}

TEST(ZRMainViewControllerTest, TheFirstDocumentReplacesThePlaceholder)
{
    RegisteredDestinations registered;
    MainViewFixture f;
    f.controller->handleSelectTreeNodeWithUID(u"all"_s);
    ASSERT_EQ(f.controller->destinationView()->viewController(),
              static_cast<ZqViewControllerBase *>(f.controller->manager()->placeholderViewController()));
    // Going from 0 to 1 documents is enough to swap the view while the selection stays on "all".
    // The swap is done when the call returns.
    f.library->setCount(1);
    EXPECT_EQ(f.controller->destinationView()->viewController(),
              f.controller->manager()->documentListViewController());
}

TEST(ZRMainViewControllerTest, IsASupplementalTargetOfItsWindowWhileShown)
{
    MainViewFixture f;
    ZRActionRouter *router = ZRActionRouter::forWindow(&f.window);
    EXPECT_TRUE(router->supplementalTargets().contains(f.controller));
    EXPECT_EQ(router->targetForAction(u"doStopImport:"_s), f.controller);

    // Hidden: no longer a target, no manager, an empty tree; shown again: all fresh.
    f.controller->view()->hide();
    EXPECT_FALSE(router->supplementalTargets().contains(f.controller));
    EXPECT_EQ(f.controller->manager(), nullptr);
    EXPECT_FALSE(f.controller->treeRefresh()->isVisible());
    f.controller->view()->show();
    EXPECT_TRUE(router->supplementalTargets().contains(f.controller));
    // The manager was null while hidden, so a non-null one here was set up by showing the view
    // again.
    EXPECT_NE(f.controller->manager(), nullptr);
    EXPECT_TRUE(f.controller->treeRefresh()->isVisible());
}

TEST(ZRMainViewControllerTest, TheTreesRightClickAndItsActionsReachTheTreeActions)
{
    MainViewFixture f;
    ZRTreeActions *actions = f.controller->treeActions();
    ASSERT_TRUE(actions);
    auto *outline = f.controller->view()->findChild<ZROutlineView *>();
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->menuDelegate(), actions);
    ZRActionRouter *router = ZRActionRouter::forWindow(&f.window);
    // The router finds the main view controller for this action, not the tree actions object, so
    // the controller has to answer for it.
    EXPECT_EQ(router->targetForAction(u"doAddTag:"_s), f.controller);
    EXPECT_TRUE(f.controller->respondsToAction(u"doAddTag:"_s));

    // A right click on a node's row opens the node's menu and makes it the node of the menu's actions.
    QModelIndex first;
    // Walks the top-level rows and stops at the first that is not a source group.
    for (int row = 0; row < outline->model()->rowCount() && !first.isValid(); ++row) {
        const QModelIndex index = outline->model()->index(row, 0);
        if (ZRTreeObject *node = outline->nodeAt(index); node && !node->sourceGroup())
            first = index;
    }
    ASSERT_TRUE(first.isValid());
    // Asks for the menu directly instead of sending a right click, so no menu is run that would
    // wait for the user. The point is the middle of the row, in the coordinates visualRect()
    // gives.
    QMenu *menu = actions->treeContextMenu(*outline, outline->visualRect(first).center());
    ASSERT_TRUE(menu);
    EXPECT_EQ(actions->selectedNodeFromContextMenu(), outline->nodeAt(first));
    // The test gets rid of the menu itself; the deletion takes place once the event loop runs.
    menu->deleteLater();
    ASSERT_TRUE(f.controller->treeItemPopover());
}

TEST(ZRMainViewControllerTest, DividerStaysWithinItsLimitsAndIsRemembered)
{
    MainViewFixture f;
    auto *split = qobject_cast<ZRSplitView *>(f.controller->view());
    ASSERT_NE(split, nullptr);
    // The starting width with empty settings. Drags are held between 200 and 400: 600 ends at 400,
    // 100 ends at 200, and 300 lies between them and is taken as it is.
    EXPECT_EQ(split->dividerPosition(), 240);
    split->dragDivider(600);
    EXPECT_EQ(split->dividerPosition(), 400);
    split->dragDivider(100);
    EXPECT_EQ(split->dividerPosition(), 200);
    split->dragDivider(300);
    // The position is stored as soon as the drag is done, under the controller's name as the key.
    EXPECT_EQ(f.defaults.settings.value(u"ZRMainViewController"_s).toInt(), 300);

    // A new main view starts where the divider was left.
    f.defaults.settings.setValue(u"ZRMainViewController"_s, 330);
    auto *next = ZqViewControllerBase::create<ZRMainViewController>(&f.defaults.settings);
    next->setLibraryRecords(f.library);
    QMainWindow window;
    window.resize(900, 600);
    auto *host = new ZqView;
    window.setCentralWidget(host);
    host->setViewController(next);
    window.show();
    auto *nextSplit = qobject_cast<ZRSplitView *>(next->view());
    // The stored position may be applied only after the window has been laid out, so it is polled
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nextSplit->dividerPosition() == 330; }, 2000));
    window.close();
}

TEST(ZRMainViewControllerTest, ABadgePassRepaintsTheRowsItNames)
{
    MainViewFixture f;
    ZRTreeItemModel *model = f.controller->treeController()->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Emits the signal by hand, so the test covers the path from a finished pass to the repaint
    // without counting any badges.
    Q_EMIT f.controller->treeRefresh()->badgesApplied({u"trash"_s});
    // One uid named, one dataChanged: the other rows are not repainted. Argument 0 is the top left
    // index, whose internal pointer is the tree object of the row.
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex row = changed.first().at(0).toModelIndex();
    EXPECT_EQ(static_cast<ZRTreeObject *>(row.internalPointer())->uid(), u"trash"_s);
}

TEST(ZRMainViewControllerTest, ARecordRenamedElsewhereShowsItsNewTitleInTheTree)
{
    MainViewFixture f;
    ManagedObjectContext *moc = f.library->moc().get();
    ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
    contact.setTitle(u"Acme"_s);
    // Contacts are listed only with this setting on. The save and the announcement after it then
    // bring the new record into the tree.
    f.library->settingsShare()->setSShowContact(true);
    ASSERT_TRUE(moc->save());
    f.library->documentEvents()->announceRecordsChanged({});
    ZRTreeController *tree = f.controller->treeController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->itemForUID(contact.uid()).isValid(); }, 5000));
    // Waits for rebuilds still under way. One that finished late could show the new title by
    // itself and hide a notification that does nothing.
    drainWorkers();

    // The sync renames the record and names it; no rebuild runs for an unsaved change.
    contact.setTitle(u"Acme Supplies"_s);
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTreeCell, nullptr, {{u"uid"_s, contact.uid()}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The row is looked up again on each poll, since an index kept from before may no
            // longer be valid after a change to the model.
            return tree->itemForUID(contact.uid()).data(Qt::DisplayRole).toString() == u"Acme Supplies"_s;
        },
        2000));
}

TEST(ZRMainViewControllerTest, ScrollingTheTreeClosesTheNodePopover)
{
    MainViewFixture f;
    ZROutlineView *tree = f.controller->treeController()->treeView();
    ASSERT_NE(tree->findChild<ZRScrollView *>(), nullptr);
    int closes = 0;
    QObject observer;
    ZqNotificationCenter::defaultCenter().addObserver(&observer,
                                                      zq_showTreeItemPopover,
                                                      nullptr,
                                                      [&closes](const ZqNotification &notification) {
                                                          // A post without an object asks for the popover to
                                                          // be closed; posts that carry one are not counted.
                                                          if (!notification.object)
                                                              ++closes;
                                                      });
    // At a height of 120 the expanded tree no longer fits and gets a scroll range. Without that
    // range the maximum would be 0 and setting the value would scroll nothing, so the test waits
    // for it.
    f.window.resize(900, 120);
    tree->expandAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->verticalScrollBar()->maximum() > 0; }, 2000));
    // A single jump to the end, so exactly one close is expected.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 2000));
    // The callback holds a reference to the local counter, so it has to be removed before the test
    // returns.
    ZqNotificationCenter::defaultCenter().removeObserver(&observer);
}
