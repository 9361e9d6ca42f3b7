// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeActions.h"

#include "../../support/ZqLogRecorder.h"
#include "SampleTree.h"
#include "TreeActionsSupport.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRTreeArchiving.h"
#include "window/ZRTreeItemModel.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeController.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace
{

// Runs the tree's menu and button commands against a test library, an outline in a real window and
// a settings file in a temporary folder. The actions object reaches the library, tree and view
// through the provider, which it consults at the time of each call, so a test can swap or drop one
// of them midway. Commands are started by name through performAction with an optional sender;
// renames arrive as notifications when a node's title is set. Results are read back from the
// records, the library's save counter, the tree's selection and the log. The order of the
// fixture's members matters, because later ones are built from earlier ones.
struct ZRTreeActionsTest : ::testing::Test {
    ZRTreeActionsTest()
    {
        new QVBoxLayout(&window);
        window.layout()->addWidget(view);
        window.resize(300, 400);
        // The actions object already exists at this point and refers to the provider, so filling
        // it in now is early enough for the first command.
        provider.tree = &tree;
        provider.library = library;
        provider.view = view;
        // Gives the window its command target, which the router looks up when a menu item is
        // triggered.
        window.actions = &actions;
        view->setMenuDelegate(&actions);
    }

    ~ZRTreeActionsTest() override { zqSetAlertHandler({}); }

    // A node of the tree's kind for the record.
    template <typename Node> std::shared_ptr<Node> nodeFor(const BaseSchema &record)
    {
        // The node is tied to its record by uid alone; the title is just a copy taken now, so
        // later changes to the record don't reach it.
        auto node = std::make_shared<Node>(record.title());
        node->setUid(record.uid());
        node->setEditableTitle(true);
        return node;
    }

    std::optional<SettingsSchema> settings()
    {
        // Looks the record up without creating it, so a test can tell that a command left a
        // missing settings record missing.
        return zqGetRecordIncludingDeleted<SettingsSchema>(library->main.get(),
                                                           QString::fromLatin1(SettingsSchema::singletonUid));
    }

    QAction *item(const QString &action, int tag = 0)
    {
        // The window becomes the parent and cleans up the action, so tests can make items freely
        // without deleting them.
        QAction *made = ZRTreeActions::makeMenuAction({u"Item"_s, action, tag, false}, &window);
        return made;
    }

    // Declared before the settings, which keep their file in this folder; members are destroyed in
    // reverse, so the folder goes last.
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    std::shared_ptr<TestTreeLibrary> library = std::make_shared<TestTreeLibrary>();
    TreeWindow window;
    // Owned by the window as its child. The tree and the actions are declared later and are
    // therefore destroyed before the view.
    ZROutlineView *view = new ZROutlineView(&window);
    ZRTreeController tree{view, &defaults, u"lib"_s, nullptr};
    TestTreeProvider provider;
    ZRTreeActions actions{provider, &defaults};
};

} // namespace

TEST_F(ZRTreeActionsTest, RenameStoresTheNodesTitleAsTyped)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Old"_s);
    library->save();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    // Leading blanks and an empty title are kept as typed: "  New name " arrives in the record
    // untrimmed.
    for (const QString &title : {u"  New name "_s, QString(u""_s)}) {
        node->setTitle(title);
        EXPECT_EQ(contact.title(), title);
        EXPECT_FALSE(library->main->hasChanges());
    }
}

TEST_F(ZRTreeActionsTest, RenameOfANodeWithoutRecordWritesAndLogsNothing)
{
    library->save();
    const int saves = library->saves;
    ZqLogRecorder log;
    auto all = std::make_shared<ZRTreeObject>(u"All"_s);
    // No record has this uid. A rename of such a node is ignored without a save and without a
    // warning.
    all->setUid(u"all"_s);
    all->setTitle(u"Everything"_s);
    EXPECT_EQ(library->saves, saves);
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(ZRTreeActionsTest, RenameRefusesWhatIsNoTreeNodeAndAMissingLibrary)
{
    ZqLogRecorder log;
    int other = 0;
    // Posts the address of a plain int, so the handler has to recognise foreign objects before
    // using them as nodes.
    ZqNotificationCenter::defaultCenter().post(zq_setTreeNodeTitle, &other);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Invalid notification object"_s),
              QStringList{u"Invalid notification object for handleUpdateTreeNodeTitle"_s});
    // Drops just the provider's handle; the fixture still holds the library, and the rename finds
    // none to write to.
    provider.library.reset();
    ZRContactTreeObject node(u"x"_s);
    node.setUid(u"c1"_s);
    node.setTitle(u"y"_s);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"No moc"_s),
              QStringList{u"No moc in library for handleUpdateTreeNodeTitle"_s});
}

TEST_F(ZRTreeActionsTest, ArchiveTogglesTheContextNodesRecord)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Shop"_s);
    library->save();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    // The actions get a raw pointer, so the local shared_ptr has to stay alive until the last
    // command has run.
    actions.setSelectedNodeFromContextMenu(node.get());
    actions.performAction(u"doToggleArchive:"_s, nullptr);
    EXPECT_TRUE(contact.zqIsArchived());
    // The second call uses the same context node again: the command toggles the record and doesn't
    // use the node up.
    actions.performAction(u"doToggleArchive:"_s, nullptr);
    EXPECT_FALSE(contact.zqIsArchived());
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, DeleteAsksInTheWindowAndClearsTheContactOfItsDocuments)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Shop"_s);
    DocumentSchema document = library->insert<DocumentSchema>();
    document.setContact(contact.uid());
    library->save();
    window.show();
    const auto node = nodeFor<ZRContactTreeObject>(contact);
    actions.setSelectedNodeFromContextMenu(node.get());
    // Cancel goes first, since it has to leave the contact untouched for the round that really
    // deletes it.
    for (const bool confirm : {false, true}) {
        actions.performAction(u"doDeleteFromContextMenu:"_s, nullptr);
        // performAction has returned while the question is still open, so the box can be found and
        // answered from here.
        auto *box = window.findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), u"Do you want to delete “Shop”?"_s);
        EXPECT_EQ(box->informativeText(), u"Its documents stay in the library, without it."_s);
        const QList<QAbstractButton *> buttons = box->buttons();
        QAbstractButton *answer = nullptr;
        for (QAbstractButton *button : buttons) {
            // The button is picked by its label, so the check doesn't depend on the order in which
            // a platform arranges buttons.
            if (button->text() == (confirm ? u"Delete"_s : u"Cancel"_s))
                answer = button;
        }
        ASSERT_NE(answer, nullptr);
        answer->click();
        // Lets the event loop finish and delete the box. Otherwise the next round could find the
        // old one.
        QTest::qWait(20);
        EXPECT_EQ(window.findChild<QMessageBox *>(), nullptr);
        EXPECT_EQ(contact.zqIsDeleted(), confirm);
        // A confirmed delete also sets the archived flag; after Cancel both flags stay clear.
        EXPECT_EQ(contact.zqIsArchived(), confirm);
        EXPECT_EQ(document.contact().isEmpty(), confirm);
    }
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, DeleteWithoutAWindowStillAsks)
{
    CategorySchema category = library->insert<CategorySchema>(u"Travel"_s);
    library->save();
    // Without a view there is no window to attach the question to, so it goes through the alert
    // handler instead.
    provider.view = nullptr;
    const auto node = nodeFor<ZRCategoryTreeObject>(category);
    actions.setSelectedNodeFromContextMenu(node.get());
    QList<ZqAlert> asked;
    // The first button is Delete, so this value means Cancel; the handler reads the variable anew
    // at each call.
    int answer = zqAlertFirstButtonResponse + 1;
    zqSetAlertHandler([&](const ZqAlert &alert) {
        asked.append(alert);
        return answer;
    });
    actions.performAction(u"doDeleteFromContextMenu:"_s, nullptr);
    EXPECT_FALSE(category.zqIsDeleted());
    answer = zqAlertFirstButtonResponse;
    actions.performAction(u"doDeleteFromContextMenu:"_s, nullptr);
    EXPECT_TRUE(category.zqIsDeleted());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].message, u"Do you want to delete “Travel”?"_s);
    EXPECT_EQ(asked[0].information, u"Its documents stay in the library, without it."_s);
    EXPECT_EQ(asked[0].buttons, (QStringList{u"Delete"_s, u"Cancel"_s}));
}

TEST_F(ZRTreeActionsTest, AddCreatesAnEmptyRecordAndSelectsItForEditing)
{
    struct Case {
        const char *action;
        const char *entity;
    };

    for (const Case c : {Case{"doAddSender:", ContactSchema::entityName},
                         Case{"doAddCategory:", CategorySchema::entityName},
                         Case{"doAddTag:", TagSchema::entityName}}) {
        // The fetch before the command gives the baseline, as the library may already hold records
        // of this kind.
        const QList<ManagedObject *> before =
            zqFetch(*library->main, QString::fromLatin1(c.entity), std::nullopt);
        actions.performAction(QString::fromLatin1(c.action), nullptr);
        const QList<ManagedObject *> after =
            zqFetch(*library->main, QString::fromLatin1(c.entity), std::nullopt);
        ASSERT_EQ(after.size(), before.size() + 1) << c.action;
        // The last fetched record is taken to be the new one.
        const BaseSchema added(after.last());
        EXPECT_EQ(added.uid().size(), 26);
        EXPECT_TRUE(added.title().isEmpty());
        EXPECT_EQ(added.via(), u"menu"_s);
        // The new record has no title yet, so the tree is told which uid to select next and to
        // open the editor on it.
        EXPECT_EQ(tree.nextUIDToBeSelected(), std::optional(added.uid()));
        EXPECT_TRUE(tree.nextActivateEditing());
        // The record is saved at once, even though its title is still empty.
        EXPECT_FALSE(library->main->hasChanges());
    }
}

TEST_F(ZRTreeActionsTest, ArchiveEmptyRunsOffTheMainThreadAndSavesOnce)
{
    ContactSchema used = library->insert<ContactSchema>(u"Used"_s);
    ContactSchema empty = library->insert<ContactSchema>(u"Empty"_s);
    // This document is what keeps "Used" from being archived; "Empty" has none.
    library->insert<DocumentSchema>().setContact(used.uid());
    library->save();
    const int saves = library->saves;
    std::optional<std::int64_t> archived;
    actions.archiveEmptyRecords(&performArchiveContacts, [&](std::int64_t count) { archived = count; });
    // Waiting here runs the event loop, which the result needs in order to come back from the
    // worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return archived.has_value(); }));
    // The count covers the records archived by this run, here 1 of the 2 contacts.
    EXPECT_EQ(archived, 1);
    EXPECT_TRUE(empty.zqIsArchived());
    EXPECT_FALSE(used.zqIsArchived());
    EXPECT_FALSE(library->main->hasChanges());
    // One save for the whole run, not one for each record.
    EXPECT_EQ(library->saves, saves + 1);
}

TEST_F(ZRTreeActionsTest, ArchivingHandsTheLibraryBackToTheMainThread)
{
    library->insert<ContactSchema>(u"Empty"_s);
    library->save();
    // Only the archiving holds this handle once it has started; its last copy shows where it went.
    std::atomic<QThread *> releasedOn = nullptr;
    // A second handle to the same library whose deleter frees nothing but notes the thread it runs
    // on. The captured keep holds the real library alive for as long as this handle exists.
    provider.library =
        std::shared_ptr<TestTreeLibrary>(library.get(), [&releasedOn, keep = library](TestTreeLibrary *) {
            releasedOn = QThread::currentThread();
        });
    std::optional<std::int64_t> archived;
    actions.archiveEmptyRecords(&performArchiveContacts, [&](std::int64_t count) { archived = count; });
    // Takes the provider's copy away, so the deleter runs when the archiving drops its own last
    // copy.
    provider.library = library;
    ASSERT_TRUE(QTest::qWaitFor([&] { return archived.has_value(); }));
    // The callback may run before the last handle is dropped, so the worker has to finish first;
    // the posted events then carry out whatever it left for the main thread.
    zqWorkerPool()->waitForDone();
    QCoreApplication::sendPostedEvents();
    // Releasing the last handle on the worker could destroy the library there, away from the
    // thread its main context belongs to.
    EXPECT_EQ(releasedOn.load(), QCoreApplication::instance()->thread());
}

TEST_F(ZRTreeActionsTest, ArchivingThatEndsWhileTheLibraryClosesSavesNothing)
{
    ContactSchema empty = library->insert<ContactSchema>(u"Empty"_s);
    library->save();
    const int saves = library->saves;
    std::optional<std::int64_t> archived;
    // The library begins to close while the scan runs: its last save has gone out, and its sync lets go.
    const auto scanThenClose = [this](ManagedObjectContext &context) {
        // The scan does its work before the library stops being ready, so there is a result that
        // could be saved.
        const std::int64_t count = performArchiveContacts(context);
        library->ready = false;
        return count;
    };
    actions.archiveEmptyRecords(scanThenClose, [&](std::int64_t count) { archived = count; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return archived.has_value(); }));
    // The count is still reported to the caller, although nothing was written.
    EXPECT_EQ(archived, 1);
    EXPECT_EQ(library->saves, saves);
}

TEST_F(ZRTreeActionsTest, RenameFromTheMenuNeedsARowBelowTheFirst)
{
    tree.setContent(sampleTree());
    window.show();
    // Row 0 is the top entry and -1 stands for no row; both leave the selection alone and open no
    // editor.
    for (const qint64 row : {qint64(0), qint64(-1)}) {
        actions.setSelectedRowFromContextMenu(row);
        actions.performAction(u"doRenameFromMenu:"_s, nullptr);
        EXPECT_EQ(tree.selectedNode()->uid(), u"all"_s);
        EXPECT_EQ(view->findChild<QLineEdit *>(), nullptr);
    }
    // Rows: All, Library Settings, Contacts, Contact 0.
    actions.setSelectedRowFromContextMenu(3);
    actions.performAction(u"doRenameFromMenu:"_s, nullptr);
    EXPECT_EQ(tree.selectedNode()->uid(), u"c-0"_s);
    // The line edit is the inline editor, so its presence shows that renaming has really begun.
    EXPECT_NE(view->findChild<QLineEdit *>(), nullptr);
}

TEST_F(ZRTreeActionsTest, ValidationReadsTheSettingsWithoutSavingOrCreatingThem)
{
    struct Case {
        const char *action;
        int tag;
        bool enabled;
        std::optional<bool> checked;
    };

    // Dereferenced without a check, so a new test library has to come with a settings record.
    SettingsSchema stored = *settings();
    stored.setSShowContact(true);
    // Hides the categories section, which is why "doAddCategory:" is the one disabled entry in the
    // table below.
    stored.setSShowCategory(false);
    stored.setSShowTag(true);
    stored.setSJournalViewPerYear(3);
    // 0 stands for the rolling 24 hours, so "doResetRecentList24h:" gets the check mark and
    // "doResetRecentList:" doesn't.
    stored.setSImportDateRecent(0);
    stored.setSPaymentDateSignificant(true);
    library->save();
    defaults.setValue(u"ViewMode"_s, 1);
    const int saves = library->saves;
    // nullopt in the last column means the item must not be checkable at all, unlike false, which
    // asks for a checkable item without a mark.
    const Case cases[] = {
        {"doAddSender:", 0, true, std::nullopt},
        {"doAddCategory:", 0, false, std::nullopt},
        {"doAddTag:", 0, true, std::nullopt},
        {"doJournalView:", 3, true, true},
        {"doJournalView:", 52, true, false},
        {"doUpdateViewMode:", 1, true, true},
        {"doUpdateViewMode:", 0, true, false},
        {"doResetRecentList:", 0, true, false},
        {"doResetRecentList24h:", 0, true, true},
        {"doShowByDocumentDate:", 0, true, false},
        {"doShowByPaymentDate:", 0, true, true},
        {"doEmptyTrash:", 0, true, std::nullopt},
    };
    for (const Case &c : cases) {
        QAction *menuItem = item(QString::fromLatin1(c.action), c.tag);
        // The result is returned and also applied to the action, so both have to agree.
        EXPECT_EQ(actions.validateAction(menuItem->objectName(), menuItem), c.enabled) << c.action;
        EXPECT_EQ(menuItem->isEnabled(), c.enabled) << c.action;
        if (c.checked)
            EXPECT_EQ(menuItem->isChecked(), *c.checked) << c.action << " " << c.tag;
        else
            EXPECT_FALSE(menuItem->isCheckable()) << c.action;
    }
    // Validation runs whenever a menu is about to show, so it must not write anything.
    EXPECT_EQ(library->saves, saves);
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, ValidationWithoutSettingsRecordDisablesAddingAndCreatesNothing)
{
    // Removes the record entirely instead of marking it deleted, so that even the lookup that
    // includes deleted records finds nothing.
    library->main->deleteObject(settings()->object());
    library->save();
    const int saves = library->saves;
    QAction *add = item(u"doAddSender:"_s);
    QAction *recent = item(u"doResetRecentList:"_s);
    QAction *last24h = item(u"doResetRecentList24h:"_s);
    QAction *journal = item(u"doJournalView:"_s, 1);
    for (QAction *menuItem : {add, recent, last24h, journal})
        actions.validateAction(menuItem->objectName(), menuItem);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(recent->isChecked());
    // Without a record the recent list counts as 24 hours, the same as a stored 0.
    EXPECT_TRUE(last24h->isChecked());
    EXPECT_FALSE(journal->isChecked());
    EXPECT_FALSE(settings().has_value());
    EXPECT_EQ(library->saves, saves);
    // A closed library answers without reading at all.
    library->manager->close();
    // Works on the same item as before; with the library closed the answer is simply false.
    EXPECT_FALSE(actions.validateAction(add->objectName(), add));
}

TEST_F(ZRTreeActionsTest, JournalModesOutsideTheKnownCodesAreRefused)
{
    settings()->setSJournalViewPerYear(1);
    library->save();
    // 12 is not an accepted code, so the stored 1 stays, while 52 is accepted just below.
    actions.performAction(u"doJournalView:"_s, item(u"doJournalView:"_s, 12));
    EXPECT_EQ(settings()->sJournalViewPerYear(), 1);
    actions.performAction(u"doJournalView:"_s, item(u"doJournalView:"_s, 52));
    EXPECT_EQ(settings()->sJournalViewPerYear(), 52);
    // A sender that is no menu item changes nothing.
    QObject plain;
    // The tag property alone is not enough; the sender has to be a menu action for its tag to
    // count.
    plain.setProperty("tag", 3);
    actions.performAction(u"doJournalView:"_s, &plain);
    EXPECT_EQ(settings()->sJournalViewPerYear(), 52);
    // After 52 was stored, exactly one of the five codes may carry the check mark.
    for (const int tag : {1, 3, 4, 6, 52}) {
        QAction *menuItem = item(u"doJournalView:"_s, tag);
        actions.validateAction(menuItem->objectName(), menuItem);
        EXPECT_EQ(menuItem->isChecked(), tag == 52) << tag;
    }
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, ThePaymentDateItemsAreAPair)
{
    actions.performAction(u"doShowByPaymentDate:"_s, nullptr);
    EXPECT_TRUE(settings()->sPaymentDateSignificant());
    // Both commands write the same flag, one true and the other false, so choosing one always
    // undoes the other.
    actions.performAction(u"doShowByDocumentDate:"_s, nullptr);
    EXPECT_FALSE(settings()->sPaymentDateSignificant());
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, TheRecentListStartsNowRoundedDownOrGroupsTheLastDay)
{
    // Read before the command, so the stored start can be bounded from both sides even if the
    // clock ticks in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    actions.performAction(u"doResetRecentList:"_s, nullptr);
    const float start = settings()->sImportDateRecent();
    EXPECT_LE(double(start), double(QDateTime::currentSecsSinceEpoch()));
    // The start is kept as a float and rounded down, so it may lie a few minutes before the click,
    // but by less than 256 s.
    EXPECT_GT(double(start), double(before - 256));
    QAction *reset = item(u"doResetRecentList:"_s);
    QAction *last24h = item(u"doResetRecentList24h:"_s);
    actions.validateAction(reset->objectName(), reset);
    actions.validateAction(last24h->objectName(), last24h);
    // A start other than 0 moves the check mark from the 24 hour item to this one.
    EXPECT_TRUE(reset->isChecked());
    EXPECT_FALSE(last24h->isChecked());
    actions.performAction(u"doResetRecentList24h:"_s, nullptr);
    EXPECT_EQ(settings()->sImportDateRecent(), 0.0f);
    // While the library starts the value stays, and the context is saved all the same.
    library->ready = false;
    // Gives the context an unsaved change, so the check at the end can tell that the command saved
    // although it left the start alone.
    library->insert<TagSchema>(u"pending"_s);
    actions.performAction(u"doResetRecentList:"_s, nullptr);
    EXPECT_EQ(settings()->sImportDateRecent(), 0.0f);
    EXPECT_FALSE(library->main->hasChanges());
}

TEST_F(ZRTreeActionsTest, TheStoredStartNeverLiesInTheFuture)
{
    // Around today's values a float is a multiple of 128 s; half of the seconds would round upwards.
    for (qint64 seconds = 1'766'000'000; seconds < 1'766'000'000 + 1000; seconds += 7) {
        // For 1,766,000,070 the nearest float is 1,766,000,128, which lies 58 s ahead; a plain
        // conversion would hide imports made in that time. The start has to fall on a lower
        // multiple such as 1,766,000,000.
        const float start = ZRTreeActions::recentImportsStart(seconds);
        EXPECT_LE(double(start), double(seconds)) << seconds;
        // Two float steps of 128 s are the most the rounding may cost.
        EXPECT_LT(double(seconds) - double(start), 256.0) << seconds;
    }
    // 0 has to stay exactly 0, as that value selects the 24 hour grouping.
    EXPECT_EQ(ZRTreeActions::recentImportsStart(0), 0.0f);
}

TEST_F(ZRTreeActionsTest, ViewModeComesFromTheSenderAndLeavesTheSettingsNode)
{
    tree.setContent(sampleTree());
    window.show();
    // The settings node is selected first, to show that switching the view mode moves away from
    // it.
    tree.selectNodeByUID(u"settings"_s);
    QButtonGroup segments;
    auto *listForm = new QPushButton(&window);
    auto *tableForm = new QPushButton(&window);
    for (QPushButton *button : {listForm, tableForm})
        button->setCheckable(true);
    // The button ids are the view modes, so the checked button with id 1 asks for mode 1.
    segments.addButton(listForm, 0);
    segments.addButton(tableForm, 1);
    tableForm->setChecked(true);
    actions.performAction(u"doUpdateViewMode:"_s, &segments);
    EXPECT_EQ(defaults.value(u"ViewMode"_s).toInt(), 1);
    // The selection falls back to the top node, and the provider is told once to show it.
    EXPECT_EQ(tree.selectedNode()->uid(), u"all"_s);
    ASSERT_EQ(provider.shown.size(), 1);
    EXPECT_EQ(provider.shown.front(), tree.selectedNode());
    // From a menu item the mode comes from the tag instead of a button id.
    actions.performAction(u"doUpdateViewMode:"_s, item(u"doUpdateViewMode:"_s, 0));
    EXPECT_EQ(defaults.value(u"ViewMode"_s).toInt(), 0);

    ZqLogRecorder log;
    QObject plain;
    // A sender of another type leaves the stored mode as it was and logs one warning.
    actions.performAction(u"doUpdateViewMode:"_s, &plain);
    EXPECT_EQ(defaults.value(u"ViewMode"_s).toInt(), 0);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#mainvc"_s),
              QStringList{u"#mainvc doUpdateViewMode: Unknown sender type"_s});
}

TEST_F(ZRTreeActionsTest, LibraryWideCommands)
{
    // Read first, so the test holds whichever way the flag starts.
    const bool shown = LocalSchema::zqSingleton(*library->main).lShowArchived();
    actions.performAction(u"doToggleArchiveVisibility:"_s, nullptr);
    EXPECT_EQ(LocalSchema::zqSingleton(*library->main).lShowArchived(), !shown);
    EXPECT_FALSE(library->main->hasChanges());

    actions.performAction(u"doEmptyTrash:"_s, nullptr);
    // Emptying the trash is handed to the library, which counts the calls here.
    EXPECT_EQ(library->trashCalls, 1);

    QStringList selected;
    ZqNotificationCenter::defaultCenter()
        .addObserver(this, zq_shouldSelectTreeNode, nullptr, [&](const ZqNotification &notification) {
            // The command doesn't select anything itself; it posts the uid of the node to select
            // in the userInfo.
            selected.append(notification.userInfo.value(u"object"_s).toString());
        });
    actions.performAction(u"doShowLibrarySettings:"_s, nullptr);
    // The lambda captures a local list, so the observer is removed before the test ends.
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(selected, QStringList{u"settings"_s});

    EXPECT_TRUE(actions.respondsToAction(u"paste:"_s));
    EXPECT_FALSE(actions.respondsToAction(u"doSomethingElse:"_s));
}

TEST_F(ZRTreeActionsTest, ContextMenuSelectsTheRowAndRoutesItsItems)
{
    ContactSchema contact = library->insert<ContactSchema>(u"Contact 0"_s);
    library->save();
    QList<ZRTreeObjectPtr> content = sampleTree();
    // Gives the sample node the uid of a real record, so that "Archive" has something to change
    // later on.
    content[2]->children().front()->setUid(contact.uid());
    tree.setContent(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Below the last row: no row, no node, an empty menu, the selection as it was.
    std::unique_ptr<QMenu> empty(actions.treeContextMenu(*view, QPoint(10, view->viewport()->height() - 2)));
    EXPECT_EQ(actions.selectedRowFromContextMenu(), -1);
    EXPECT_EQ(actions.selectedNodeFromContextMenu(), nullptr);
    EXPECT_TRUE(empty->actions().isEmpty());
    EXPECT_EQ(tree.selectedNode()->uid(), u"all"_s);

    // The lookup goes by uid; the new uid has to be set before setContent for the row to be found.
    const QModelIndex row = tree.itemForUID(contact.uid());
    std::unique_ptr<QMenu> menu(actions.treeContextMenu(*view, view->visualRect(row).center()));
    // Rows are counted over the whole visible tree: All, Library Settings, Contacts and then this
    // contact make it row 3.
    EXPECT_EQ(actions.selectedRowFromContextMenu(), 3);
    EXPECT_EQ(actions.selectedNodeFromContextMenu()->uid(), contact.uid());
    EXPECT_EQ(tree.selectedNode()->uid(), contact.uid());
    QStringList titles;
    for (QAction *entry : menu->actions())
        titles.append(entry->isSeparator() ? u"-"_s : entry->text());
    // The first three items act on the clicked record, while the last two belong to the contacts
    // section as a whole.
    EXPECT_EQ(titles,
              (QStringList{u"Archive"_s,
                           u"Rename"_s,
                           u"Delete"_s,
                           u"-"_s,
                           u"New Contact"_s,
                           u"-"_s,
                           u"Archive Empty Contacts"_s}));
    // The router finds the window's target: triggering "Archive" archives the contact.
    menu->actions().front()->trigger();
    EXPECT_TRUE(contact.zqIsArchived());
    // A secondary click on the outline opens the same menu for the row under the pointer.
    actions.setSelectedNodeFromContextMenu(nullptr);
    const QPoint at = view->visualRect(tree.itemForUID(u"t-1"_s)).center();
    // Armed before the click is sent, because an open menu can hold sendEvent until it closes; the
    // timer then closes it from within the menu's event loop.
    QTimer::singleShot(50, view, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The event carries the position twice, in viewport and in global coordinates; both must mean
    // the same spot for row and menu to match.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    ASSERT_NE(actions.selectedNodeFromContextMenu(), nullptr);
    EXPECT_EQ(actions.selectedNodeFromContextMenu()->uid(), u"t-1"_s);
    // "New Contact" is enabled only while the contacts section is shown.
    settings()->setSShowContact(false);
    library->save();
    // Index 4 is "New Contact", counting the separator at index 3. The menu was built while the
    // section was shown, so the item has to be validated again to pick up the change.
    ZRActionRouter::forWidget(view)->validateItem(menu->actions().at(4));
    EXPECT_FALSE(menu->actions().at(4)->isEnabled());
}
