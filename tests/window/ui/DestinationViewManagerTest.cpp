// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/DestinationViewManager.h"

#include "LibraryWindowSupport.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/ZqLogRecorder.h"
#include "window/ZRTreeObject.h"
#include "window/ui/ZRPlaceholderViewController.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Selects tree nodes on a DestinationViewManager and checks which view controller ends up in the
// destination view, when it is reused and when it is retired. ManagerFixture provides the view,
// the library with its document count and the settings, while RegisteredDestinations puts fake
// controllers into the manager's static registry. Tests that use both declare
// RegisteredDestinations first, so that the fixture's cleanup() runs while the retirement
// callbacks still have their lists to write to. Registrations outlive a manager, so whoever makes
// them has to clear them again.
ZRTreeObjectPtr node(const QString &uid)
{
    auto made = std::make_shared<ZRTreeObject>(uid + u" title"_s);
    made->setUid(uid);
    return made;
}

// A shown destination view, an unread library whose count the test sets, and a set-up manager.
struct ManagerFixture {
    // Members are destroyed in reverse order, so the manager goes before the settings and the
    // view, to which it was given plain pointers.
    TestSettings defaults;
    ZqView destination;
    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::unique_ptr<DestinationViewManager> manager;

    explicit ManagerFixture(qint64 count = 0)
    {
        library->setCount(count);
        destination.resize(400, 300);
        // The view is really shown because FakeDestination counts its appearances through
        // setupViewVisible().
        destination.show();
        manager = std::make_unique<DestinationViewManager>(&destination, library, &defaults.settings);
        manager->setupManager();
    }

    // Runs before any member is destroyed. It also retires a list that is still showing, which the
    // retirement count further down relies on.
    ~ManagerFixture() { manager->cleanup(); }

    ZqViewControllerBase *shown() const { return destination.viewController(); }
};

} // namespace

// What each node shows in an empty and in a filled library.
struct DestinationCase {
    // Used as the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *uid; // nullptr: no node selected
    qint64 count;
    const char *expected; // "placeholder", "settings" or "list"
};

class DestinationViewManagerChoiceTest : public testing::TestWithParam<DestinationCase>
{
};

TEST_P(DestinationViewManagerChoiceTest, ShowsTheControllerForTheNode)
{
    const DestinationCase &c = GetParam();
    RegisteredDestinations registered;
    ManagerFixture f(c.count);
    // Holds the node for the whole test, since the manager is handed only the plain pointer. For a
    // null uid the pointer is null too, which stands for no selection.
    const ZRTreeObjectPtr selected = c.uid ? node(QString::fromLatin1(c.uid)) : nullptr;
    f.manager->showViewController(selected.get());
    const QString expected = QString::fromLatin1(c.expected);
    ZqViewControllerBase *want = expected == u"placeholder"_s ? f.manager->placeholderViewController()
                                 : expected == u"settings"_s  ? f.manager->settingsViewController()
                                                              : f.manager->documentListViewController();
    // Without this, a controller that was never made would compare equal to an empty view and the
    // case would pass.
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(f.shown(), want);
    EXPECT_EQ(f.manager->destinationViewController(), want);
}

// Settings, trash and filter/recent get their own controller even with 0 documents. The node "all"
// depends on the count: 0 gives the placeholder, 1 gives the list. Without a node the placeholder
// stays, even with 5 documents.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DestinationViewManagerChoiceTest,
    testing::Values(DestinationCase{"NoNodeEmpty", nullptr, 0, "placeholder"},
                    DestinationCase{"NoNodeFilled", nullptr, 5, "placeholder"},
                    DestinationCase{"SettingsInEmptyLibrary", "settings", 0, "settings"},
                    DestinationCase{"TrashInEmptyLibrary", "trash", 0, "list"},
                    DestinationCase{"RecentInEmptyLibrary", "filter/recent", 0, "list"},
                    DestinationCase{"OrdinaryNodeInEmptyLibrary", "all", 0, "placeholder"},
                    DestinationCase{"OrdinaryNodeInFilledLibrary", "all", 1, "list"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DestinationViewManagerTest, ViewModeChangeSwapsTheListOnceAndRetiresTheOldForm)
{
    RegisteredDestinations registered;
    ManagerFixture f(3);
    const ZRTreeObjectPtr all = node(u"all"_s);
    f.manager->showViewController(all.get());
    ASSERT_EQ(registered.made.size(), 1);
    EXPECT_FALSE(registered.made.first()->table);

    // With no ViewMode stored the plain list was made above; 1 selects the table form. The manager
    // takes up the change at the next showViewController(), so no signal is needed here.
    f.defaults.settings.setValue(u"ViewMode"_s, 1);
    f.manager->showViewController(all.get());
    // Still one, but a different one: the retirement callback took the list out of made, and the
    // factory then added the table.
    ASSERT_EQ(registered.made.size(), 1);
    FakeDestination *table = registered.made.first();
    EXPECT_TRUE(table->table);
    EXPECT_EQ(f.shown(), table);
    EXPECT_EQ(registered.retired, QStringList{u"list"_s});
    // Showing the table form again makes nothing new and retires nothing.
    f.manager->showViewController(all.get());
    EXPECT_EQ(registered.made.size(), 1);
    EXPECT_EQ(registered.retired, QStringList{u"list"_s});
}

TEST(DestinationViewManagerTest, RetiredListIsRetiredExactlyOnce)
{
    int retired = 0;
    // Registers its own factory to count retirements. The callback refers to a local variable, so
    // the registration must not outlast this function.
    DestinationViewManager::registerDestination(
        DestinationViewManager::Destination::documentList,
        [](const std::shared_ptr<ZRLibraryRecords> &) { return std::make_unique<ZqViewController>(); },
        [&retired](ZqViewControllerBase *) { ++retired; });
    {
        // The inner scope makes the fixture's destructor, and with it cleanup(), run before the
        // final count is checked.
        ManagerFixture f(2);
        const ZRTreeObjectPtr all = node(u"all"_s);
        f.manager->showViewController(all.get());
        // Selecting the same node again keeps the controller, so nothing is retired yet.
        f.manager->showViewController(all.get());
        EXPECT_EQ(retired, 0);
        // Moving to the settings retires the list; the next list node makes a new one.
        const ZRTreeObjectPtr settings = node(u"settings"_s);
        f.manager->showViewController(settings.get());
        EXPECT_EQ(retired, 1);
        EXPECT_EQ(f.manager->documentListViewController(), nullptr);
        f.manager->showViewController(all.get());
        EXPECT_NE(f.manager->documentListViewController(), nullptr);
    }
    // The cleanup retired the second one.
    EXPECT_EQ(retired, 2);
    // An empty factory clears the entry, so later tests do not find the callback with its
    // reference to the counter.
    DestinationViewManager::registerDestination(DestinationViewManager::Destination::documentList, {});
}

TEST(DestinationViewManagerTest, ListNodesInARowReuseTheControllerWithoutReembedding)
{
    RegisteredDestinations registered;
    ManagerFixture f(4);
    const ZRTreeObjectPtr first = node(u"all"_s);
    const ZRTreeObjectPtr second = node(u"filter/starred"_s);
    f.manager->showViewController(first.get());
    FakeDestination *list = registered.made.first();
    EXPECT_EQ(list->representedObject().value<ZRTreeObjectPtr>(), first);
    // Copied as a number before the second selection, because list stays the same object and its
    // counter would otherwise be compared with itself.
    const int appearances = list->appearances;
    EXPECT_EQ(appearances, 1);
    f.manager->showViewController(second.get());
    EXPECT_EQ(registered.made.size(), 1);
    // The reused controller learns of the new selection through its represented object, which now
    // holds the second node itself.
    EXPECT_EQ(list->representedObject().value<ZRTreeObjectPtr>(), second);
    EXPECT_EQ(list->appearances, appearances);
}

TEST(DestinationViewManagerTest, DocumentCountTogglesThePlaceholder)
{
    RegisteredDestinations registered;
    ManagerFixture f(0);
    const ZRTreeObjectPtr all = node(u"all"_s);
    f.manager->showViewController(all.get());
    EXPECT_EQ(f.shown(), static_cast<ZqViewControllerBase *>(f.manager->placeholderViewController()));

    f.library->setCount(1);
    // The tests change the count and then ask for the update themselves; the selected node stays
    // the same, so only the count can cause the switch.
    f.manager->updateViewControllerIfNeeded(all.get());
    EXPECT_NE(f.manager->documentListViewController(), nullptr);
    EXPECT_EQ(f.shown(), f.manager->documentListViewController());

    f.library->setCount(0);
    f.manager->updateViewControllerIfNeeded(all.get());
    EXPECT_EQ(f.shown(), static_cast<ZqViewControllerBase *>(f.manager->placeholderViewController()));

    // The trash keeps its list when the library empties.
    const ZRTreeObjectPtr trash = node(u"trash"_s);
    // The count is still 0 here, so the list shows because of the node and not because of the
    // documents.
    f.manager->showViewController(trash.get());
    ZqViewControllerBase *list = f.shown();
    EXPECT_EQ(list, f.manager->documentListViewController());
    f.manager->updateViewControllerIfNeeded(trash.get());
    EXPECT_EQ(f.shown(), list);
}

TEST(DestinationViewManagerTest, LibraryGoneKeepsTheShownControllerAndWarns)
{
    RegisteredDestinations registered;
    ManagerFixture f(0);
    const ZRTreeObjectPtr trash = node(u"trash"_s);
    f.manager->showViewController(trash.get());
    ZqViewControllerBase *shown = f.shown();
    // Started after the first selection, so it records what the manager logs from here on.
    ZqLogRecorder log;
    // Drops the fixture's reference. The manager does not keep the library alive, so it finds none
    // at the next selection and leaves the view as it is.
    f.library.reset();
    f.manager->showViewController(trash.get());
    EXPECT_EQ(f.shown(), shown);
    EXPECT_TRUE(log.messages().contains(u"DestinationViewManager.showViewController: Library is nil"_s));
}

TEST(DestinationViewManagerTest, MissingLibraryOrViewIsLoggedAndNothingShows)
{
    // Must exist before the managers are made, as the init messages are expected from their
    // construction.
    ZqLogRecorder log;
    ZqView destination;
    DestinationViewManager withoutLibrary(&destination, nullptr, nullptr);
    withoutLibrary.setupManager();
    EXPECT_EQ(withoutLibrary.placeholderViewController(), nullptr);
    auto library = std::make_shared<ZRDorvaneLibrary>();
    DestinationViewManager withoutView(nullptr, library, nullptr);
    // Both the view and the node are null here; the call has to return without showing anything.
    withoutView.showViewController(nullptr);
    const QStringList messages = log.messages();
    EXPECT_TRUE(messages.contains(u"#tm DocumentListDestinationManager.init: Library is nil"_s));
    EXPECT_TRUE(messages.contains(u"#tm DocumentListDestinationManager.setup: Library is nil"_s));
    EXPECT_TRUE(messages.contains(u"#tm DocumentListDestinationManager.init: destinationView is nil"_s));
    EXPECT_EQ(destination.viewController(), nullptr);
}

TEST(DestinationViewManagerTest, UnregisteredDestinationsShowANamedPlaceholder)
{
    ManagerFixture f(2);
    const ZRTreeObjectPtr all = node(u"all"_s);
    f.manager->showViewController(all.get());
    auto *standIn = qobject_cast<ZRPlaceholderViewController *>(f.shown());
    ASSERT_NE(standIn, nullptr);
    EXPECT_NE(standIn, f.manager->placeholderViewController());
    // The text is the title of the node, which node() forms from the uid: "all" becomes "all
    // title".
    EXPECT_EQ(standIn->textField()->text(), u"all title"_s);
    EXPECT_EQ(standIn->representedObject().value<ZRTreeObjectPtr>(), all);

    const ZRTreeObjectPtr settings = node(u"settings"_s);
    f.manager->showViewController(settings.get());
    auto *settingsStandIn = qobject_cast<ZRPlaceholderViewController *>(f.shown());
    ASSERT_NE(settingsStandIn, nullptr);
    EXPECT_EQ(settingsStandIn, f.manager->settingsViewController());
}
