// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeController.h"

#include "SampleTree.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "window/ZRTreeItemModel.h"
#include "window/ui/ZROutlineView.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs a tree controller against a shown outline view and an INI file in a temporary folder, and
// checks which node ends up selected, what reaches the settings and what is announced. Tests call
// open() and then setContent(), since nodes exist to be selected only after both. The settings
// outlive the view and the controller, so a second open() stands for the next launch. Announced
// selections gather in selections, which tests clear just before the step they watch.
struct ControllerFixture : ::testing::Test {
    // Declared before settings, whose initializer takes its path from here, and so also removed
    // after settings is gone.
    QTemporaryDir folder;
    QSettings settings{folder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    std::unique_ptr<ZROutlineView> view;
    // Declared after view, so it is destroyed first: it was given a raw pointer to that view.
    std::unique_ptr<ZRTreeController> controller;
    QStringList selections;

    void open(const QString &libraryUid = u"lib-1"_s)
    {
        // The old controller goes before the next line destroys the view it points to.
        controller.reset();
        view = std::make_unique<ZROutlineView>(nullptr);
        view->resize(240, 120);
        // The view has to be visible, because a selection made in a hidden view is ignored.
        view->show();
        controller = std::make_unique<ZRTreeController>(view.get(), &settings, libraryUid, nullptr);
        // Connected after construction, so only later announcements are recorded. With the
        // controller as context object, the connection ends with it. A null node is recorded as
        // "none".
        QObject::connect(controller.get(),
                         &ZRTreeController::selectedNodeChanged,
                         controller.get(),
                         [this](ZRTreeObject *node) { selections.append(node ? node->uid() : u"none"_s); });
    }

    QString selectedUid() const
    {
        // An empty string means that no node is selected.
        return controller->selectedNode() ? controller->selectedNode()->uid() : QString();
    }
};

using ZRTreeControllerTest = ControllerFixture;

TEST_F(ZRTreeControllerTest, SelectionIsKeptByUidAcrossContentsAndLaunches)
{
    open();
    controller->setContent(sampleTree());
    // With nothing stored, the first content selects "all".
    EXPECT_EQ(selectedUid(), u"all"_s);
    controller->selectNodeByUID(u"c-2"_s);
    EXPECT_EQ(selectedUid(), u"c-2"_s);
    EXPECT_EQ(settings.value(u"ZROutlineSelection"_s).toString(), u"c-2"_s);
    // A new content of equal nodes: the same uid is selected, and no new selection is announced.
    selections.clear();
    controller->setContent(sampleTree());
    EXPECT_EQ(selectedUid(), u"c-2"_s);
    EXPECT_TRUE(selections.isEmpty());
    // The next window opens on the stored node.
    open();
    controller->setContent(sampleTree());
    EXPECT_EQ(selectedUid(), u"c-2"_s);
}

TEST_F(ZRTreeControllerTest, StoredSettingsSelectionOpensOnAll)
{
    settings.setValue(u"ZROutlineSelection"_s, u"settings"_s);
    open();
    // The stored "settings" is already replaced before there is any content.
    EXPECT_EQ(controller->nextUIDToBeSelected(), u"all"_s);
    controller->setContent(sampleTree());
    EXPECT_EQ(selectedUid(), u"all"_s);
}

TEST_F(ZRTreeControllerTest, PendingUidNeverFoundFallsBackAndIsDroppedAfterOneMiss)
{
    open();
    controller->setContent(sampleTree());
    controller->selectNodeByUID(u"c-0"_s);
    // Content without c-9 follows, so this request has to miss. The second argument also asks for
    // title editing.
    controller->setNextUIDToBeSelected(u"c-9"_s, true);
    controller->setContent(sampleTree());
    // The fallback is the node selected before, not "all".
    EXPECT_EQ(selectedUid(), u"c-0"_s);
    EXPECT_FALSE(controller->nextUIDToBeSelected().has_value());
    // The editing request is dropped with the uid; left set, it could open an editor on a node
    // nobody asked to edit.
    EXPECT_FALSE(controller->nextActivateEditing());
    // The node appearing later is not selected behind the user's back.
    controller->setContent(sampleTree(10));
    EXPECT_EQ(selectedUid(), u"c-0"_s);
}

TEST_F(ZRTreeControllerTest, AddedNodeIsSelectedAndItsTitleOpensForEditing)
{
    open();
    controller->setContent(sampleTree());
    controller->setNextUIDToBeSelected(u"c-3"_s, true);
    // Four contacts run from c-0 to c-3, so the pending uid is found this time.
    controller->setContent(sampleTree(4));
    EXPECT_EQ(selectedUid(), u"c-3"_s);
    // Selection is immediate but the editor opens later from the event loop; the cleared flag
    // tells that the request was handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->nextActivateEditing(); }));
    const QLineEdit *editor = view->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"Contact 3"_s);
}

TEST_F(ZRTreeControllerTest, ExpansionIsRememberedPerLibrary)
{
    open();
    controller->setContent(sampleTree());
    const QModelIndex contacts = controller->itemForUID(u"contacts"_s);
    EXPECT_TRUE(view->isExpanded(contacts));
    view->collapse(contacts);
    // The key ends in the library uid and holds a map from node uid to true for a collapsed node.
    EXPECT_TRUE(settings.value(u"ZROutlineCollapsed/lib-1"_s).toMap().value(u"contacts"_s).toBool());
    open();
    controller->setContent(sampleTree());
    // The index is looked up again because the earlier one belongs to the model of the previous
    // controller.
    EXPECT_FALSE(view->isExpanded(controller->itemForUID(u"contacts"_s)));
    // Only "contacts" was collapsed; a node missing from the map opens expanded.
    EXPECT_TRUE(view->isExpanded(controller->itemForUID(u"tags"_s)));
    // Another library keeps its own list.
    open(u"lib-2"_s);
    controller->setContent(sampleTree());
    EXPECT_TRUE(view->isExpanded(controller->itemForUID(u"contacts"_s)));
}

TEST_F(ZRTreeControllerTest, SelectionWhileHiddenChangesNothing)
{
    open();
    controller->setContent(sampleTree());
    view->hide();
    // Moves the current row in the view itself, as a click would, instead of going through
    // selectNodeByUID().
    view->selectionModel()->setCurrentIndex(controller->itemForUID(u"c-1"_s),
                                            QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(selectedUid(), u"all"_s);
    // A missing key reads as an empty string, so this also shows that the opening selection of
    // "all" is not stored.
    EXPECT_EQ(settings.value(u"ZROutlineSelection"_s).toString(), QString());
}

TEST_F(ZRTreeControllerTest, NewSelectionIsPostedOnce)
{
    open();
    controller->setContent(sampleTree());
    int posts = 0;
    const void *object = nullptr;
    // Registered after setContent(), so the opening selection is not counted.
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_didUpdateTreeNodeSelection,
                                                      nullptr,
                                                      [&](const ZqNotification &n) {
                                                          ++posts;
                                                          object = n.object;
                                                      });
    controller->selectNodeByUID(u"t-1"_s);
    controller->selectNodeByUID(u"t-1"_s);
    // Removed before the test returns, because the observer refers to the local posts and object.
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(posts, 1);
    // The notification carries the selected node itself as its object.
    EXPECT_EQ(object, controller->selectedNode());
}

TEST_F(ZRTreeControllerTest, RefreshedTitleIsShownWithoutARename)
{
    open();
    controller->setContent(sampleTree());
    int renames = 0;
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_setTreeNodeTitle,
                                                      nullptr,
                                                      [&](const ZqNotification &) { ++renames; });
    // An empty optional means that the reader has no title for that uid.
    const auto reader = [](const QString &uid) -> std::optional<QString> {
        return uid == u"c-0"_s ? std::optional(u"Renamed elsewhere"_s) : std::nullopt;
    };
    // The result tells whether the title changed: true for the new title, false when the same
    // title is read again, and false when the reader has none, which leaves "Contact 2" in place.
    EXPECT_TRUE(controller->refreshTitle(u"c-0"_s, reader));
    EXPECT_FALSE(controller->refreshTitle(u"c-0"_s, reader));
    EXPECT_FALSE(controller->refreshTitle(u"c-2"_s, reader));
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(renames, 0);
    EXPECT_EQ(controller->itemForUID(u"c-0"_s).data().toString(), u"Renamed elsewhere"_s);
    EXPECT_EQ(controller->itemForUID(u"c-2"_s).data().toString(), u"Contact 2"_s);
}

TEST_F(ZRTreeControllerTest, TreeCellNotificationRereadsTheNamedNodeOnly)
{
    open();
    controller->setContent(sampleTree());
    QStringList read;
    controller->observeTreeCellUpdates([&](const QString &uid) -> std::optional<QString> {
        read.append(uid);
        return u"Title of "_s + uid;
    });
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTreeCell, nullptr, {{u"uid"_s, u"c-1"_s}});
    // Without a uid in the notification the reader is not called, so read keeps its single entry.
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTreeCell);
    EXPECT_EQ(read, QStringList{u"c-1"_s});
    EXPECT_EQ(controller->itemForUID(u"c-1"_s).data().toString(), u"Title of c-1"_s);
    EXPECT_EQ(controller->itemForUID(u"c-0"_s).data().toString(), u"Contact 0"_s);
    controller.reset();
    // A controller gone no longer listens.
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTreeCell, nullptr, {{u"uid"_s, u"c-2"_s}});
    EXPECT_EQ(read, QStringList{u"c-1"_s});
}

} // namespace

TEST_F(ZRTreeControllerTest, ClickOrKeyOnASectionHeaderKeepsTheSelection)
{
    open();
    // Makes room for the rows down to the tags section, since the click below needs the header
    // inside the viewport.
    view->resize(240, 400);
    controller->setContent(sampleTree());
    controller->selectNodeByUID(u"c-2"_s);
    selections.clear();
    const QModelIndex header = controller->itemForUID(u"tags"_s);
    ASSERT_TRUE(header.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(header).center());
    EXPECT_EQ(selectedUid(), u"c-2"_s);
    EXPECT_TRUE(selections.isEmpty());
    EXPECT_EQ(settings.value(u"ZROutlineSelection"_s).toString(), u"c-2"_s);
    // Moving down from the last contact passes over the header to the tag below it.
    view->setFocus();
    controller->selectNodeByUID(u"c-2"_s);
    QTest::keyClick(view.get(), Qt::Key_Down);
    // The rows run c-2, tags, t-1, so one key press crosses the header and lands two rows down.
    EXPECT_EQ(selectedUid(), u"t-1"_s);
}

// A click below the last row and a Ctrl-click on the selected node leave it selected: the window shows
// a node's documents, never the empty library's placeholder.
TEST_F(ZRTreeControllerTest, ClickBelowTheRowsOrCtrlClickOnTheSelectedNodeKeepsIt)
{
    open();
    // Tall enough to leave empty space under the last row, which the first click needs.
    view->resize(240, 2000);
    controller->setContent(sampleTree());
    controller->selectNodeByUID(u"c-2"_s);
    selections.clear();
    // Taken after the resize and the content, in viewport coordinates like the clicks.
    const QPoint selected = view->visualRect(controller->itemForUID(u"c-2"_s)).center();

    struct Click {
        const char *what;
        QPoint where;
        Qt::KeyboardModifiers modifiers;
    };

    // The selection is not restored between the two clicks, so the second also relies on the first
    // having kept c-2. A Ctrl-click is tried because Qt's standard single and extended selection
    // modes let it deselect the selected row.
    for (const Click &click : {Click{"below the rows", QPoint(20, view->viewport()->height() - 5), {}},
                               Click{"ctrl on the selected node", selected, Qt::ControlModifier}}) {
        SCOPED_TRACE(click.what);
        // Guards the premise of the first click: five pixels above the bottom edge there must be
        // no row.
        ASSERT_FALSE(view->indexAt(QPoint(20, view->viewport()->height() - 5)).isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, click.modifiers, click.where);
        EXPECT_EQ(selectedUid(), u"c-2"_s);
        EXPECT_TRUE(selections.isEmpty());
    }
}
