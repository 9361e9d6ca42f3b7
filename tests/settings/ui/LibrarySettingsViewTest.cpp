// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LibrarySettingsView.h"

#include "LibraryFixture.h"
#include "foundation/ui/ZqViewControllerBase.h"
#include "library/UserLogStore.h"
#include "model/CoreDataContext.h"
#include "settings/ui/GeneralSettingsPane.h"
#include "settings/ui/LogSettingsPane.h"
#include "settings/ui/ObservedFoldersPane.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Runs the settings view on fixture libraries and checks its tabs, the log badge and what it shows
// while a library starts or closes. Each test opens a library, builds the view on it and closes
// the library itself. The view makes its panes from the library's settings records, so a pane can
// be asked for once startup is finished and is null before that. State that arrives through the
// event loop is awaited for up to five seconds instead of being checked at once.
TEST(LibrarySettingsViewTest, OpensOnGeneralWithTheTabsInOrder)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    LibrarySettingsView view(library);
    EXPECT_EQ(view.selectedTab(), LibrarySettingsTab::general);
    EXPECT_NE(qobject_cast<GeneralSettingsPane *>(view.pane(LibrarySettingsTab::general)), nullptr);
    view.resize(800, 600);
    view.show();
    QStringList order;
    for (const LibrarySettingsTab tab : librarySettingsTabs())
        order.append(view.tabButton(tab)->objectName());
    QList<QToolButton *> buttons = view.findChildren<QToolButton *>();
    // findChildren() gives no left-to-right order, so the buttons are sorted by position; this
    // needs the view resized and shown first, for the layout to have placed them.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    QStringList shown;
    for (QToolButton *button : buttons) {
        // The view may hold other tool buttons; the name prefix picks out the tabs.
        if (button->objectName().startsWith(u"tab-"_s))
            shown.append(button->objectName());
    }
    EXPECT_EQ(shown, order);

    view.tabButton(LibrarySettingsTab::log)->click();
    EXPECT_EQ(view.selectedTab(), LibrarySettingsTab::log);
    EXPECT_NE(qobject_cast<LogSettingsPane *>(view.pane(LibrarySettingsTab::log)), nullptr);
    EXPECT_TRUE(view.tabButton(LibrarySettingsTab::log)->isChecked());
    library->close();
}

TEST(LibrarySettingsViewTest, LogBadgeFollowsTheUserLog)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    // Opening the library may have logged something, so the log is emptied to start without a
    // badge.
    library->userLog()->clear();
    LibrarySettingsView view(library);
    EXPECT_FALSE(view.showsLogBadge());
    library->userLog()->warn(u"a warning"_s);
    EXPECT_TRUE(view.showsLogBadge());
    view.selectTab(LibrarySettingsTab::banking);
    // Selecting another tab does not count as reading the log: the badge stays until the log is
    // cleared.
    EXPECT_TRUE(view.showsLogBadge());
    library->userLog()->clear();
    EXPECT_FALSE(view.showsLogBadge());
    library->close();
}

TEST(LibrarySettingsViewTest, ClosingTheLibraryEmptiesTheContent)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    LibrarySettingsView view(library);
    view.show();
    ASSERT_TRUE(view.pane(LibrarySettingsTab::general)->isVisible());
    library->close();
    // The pane still exists after closing and is merely no longer visible, which is why it can be
    // asked without a null check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.pane(LibrarySettingsTab::general)->isVisible(); }, 5000));
    EXPECT_TRUE(view.waitingNote()->isVisible());
    // The note takes the pane's place but carries no text, while the tabs stay where they are.
    EXPECT_TRUE(view.waitingNote()->text().isEmpty());
    EXPECT_TRUE(view.tabButton(LibrarySettingsTab::general)->isVisible());
}

TEST(LibrarySettingsViewTest, MakesNoSettingsRecordBeforeTheStartupSync)
{
    LibraryFixture fixture;
    // The hold must be set before the library is read, or startup could run through before the
    // view is built.
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->moc() != nullptr; }, 5000));
    {
        // The inner scope destroys the view before the library is closed.
        LibrarySettingsView view(library);
        view.show();
        // Another machine's record may still be on its way: the view waits rather than make one.
        EXPECT_EQ(zqCount(*library->moc(), u"SettingsSchema"_s, std::nullopt), 0);
        EXPECT_EQ(zqCount(*library->moc(), u"LocalSchema"_s, std::nullopt), 0);
        // Building a pane needs the settings records, so there is none yet and the note stands in.
        EXPECT_EQ(view.pane(LibrarySettingsTab::general), nullptr);
        EXPECT_FALSE(view.waitingNote()->isHidden());

        // The end of the sync is what releases the view: it now builds its pane, and one shared
        // settings record exists.
        library->didFinishStartupSync();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.pane(LibrarySettingsTab::general) != nullptr; }, 5000));
        EXPECT_EQ(zqCount(*library->moc(), u"SettingsSchema"_s, std::nullopt), 1);
    }
    library->close();
}

TEST(LibrarySettingsViewTest, ObservedFoldersShowTheRegisteredListWithItsLibrary)
{
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.openReady();
    std::shared_ptr<ZRDorvaneLibrary> handed;
    // The factory keeps the library it was given and returns a bare controller, enough to check
    // the hand-over and the height.
    ObservedFoldersPane::registerFolderList([&handed](const std::shared_ptr<ZRDorvaneLibrary> &made) {
        handed = made;
        return std::make_unique<ZqViewControllerBase>();
    });
    {
        LibrarySettingsView view(library);
        view.selectTab(LibrarySettingsTab::observedFolders);
        auto *pane = qobject_cast<ObservedFoldersPane *>(view.pane(LibrarySettingsTab::observedFolders));
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->folderList(), nullptr);
        EXPECT_EQ(pane->folderList()->view()->height(), ObservedFoldersPane::folderListHeight);
        EXPECT_EQ(handed, library);
    }
    // The registered factory refers to the local variable above and would outlive it, so it is
    // taken back before the test ends.
    ObservedFoldersPane::registerFolderList({});
    // The test's second reference to the library is dropped before the library is closed.
    handed.reset();
    library->close();
}

} // namespace
