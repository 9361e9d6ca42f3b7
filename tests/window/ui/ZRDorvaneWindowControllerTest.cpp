// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDorvaneWindowController.h"

#include "LibraryWindowSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZqView.h"
#include "support/ZqLogRecorder.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRMainViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Finds the bars that are docked in the window and not hidden. The search is recursive, so it also
// meets bars inside child widgets; toolBarArea() gives NoToolBarArea for those, which leaves them
// out. isVisibleTo() asks about the bar relative to the window, so the answer doesn't depend on
// whether the window itself is on screen.
QList<QToolBar *> shownToolBars(ZRDorvaneWindow &window)
{
    QList<QToolBar *> bars;
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        if (window.toolBarArea(bar) != Qt::NoToolBarArea && bar->isVisibleTo(&window))
            bars.append(bar);
    }
    return bars;
}

// A library whose start-up waits for the test, and its window as the library document builds it.
struct WindowFixture {
    LibraryFixture libraryFixture;
    TestSettings defaults;
    std::shared_ptr<ZRDorvaneLibrary> library;
    // Members are built from top to bottom and destroyed in reverse: defaults has to stand above
    // window, which takes defaults.windows, and window above controller, which takes its address.
    ZRDorvaneWindow window{defaults.windows};
    ZRDorvaneWindowController *controller = new ZRDorvaneWindowController(&window, &defaults.settings);

    explicit WindowFixture(bool holdStartup)
    {
        // Set before read(), so that the library finds the flag when it begins its start-up.
        libraryFixture.holdStartup = holdStartup;
        library = libraryFixture.read();
        controller->setLibraryRecords(library);
        controller->prepareWindow();
        window.resize(900, 600);
        window.show();
    }

    ~WindowFixture()
    {
        // The controller takes its views down while the library is still open. The workers are
        // drained last, but still before the members they may use are destroyed.
        controller->prepareClose();
        library->close();
        drainWorkers();
    }

    void finishStartup()
    {
        ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // test goes on with its own checks.
        ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    }
};

} // namespace

// Follows the window through both phases: an overlay, one bare toolbar and no main view while the
// start-up is held, then the controller's own toolbar and main view once it ends.
TEST(ZRDorvaneWindowControllerTest, OverlayAndEmptyToolbarUntilTheStartupEnds)
{
    WindowFixture f(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.libraryFixture.engines.size() == 1; }, 2000));
    // Gives the event loop some turns in which a premature end of loading would show up before the
    // checks.
    QTest::qWait(50);
    EXPECT_EQ(f.library->libraryState(), LibraryState::initializing);
    EXPECT_FALSE(f.controller->didFinishLoading());
    ASSERT_NE(f.window.loadingOverlay(), nullptr);
    EXPECT_TRUE(f.window.loadingOverlay()->isVisibleTo(&f.window));
    QList<QToolBar *> bars = shownToolBars(f.window);
    ASSERT_EQ(bars.size(), 1);
    // The bar is there but has no actions yet. After loading the count is still 1 and the bar is
    // the controller's, so the bare one was replaced and not joined by a second.
    EXPECT_TRUE(bars.first()->actions().isEmpty());
    EXPECT_EQ(f.window.mainView()->viewController(), nullptr);

    f.finishStartup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller->didFinishLoading(); }, 2000));
    // Polled separately, since the overlay may go some time after didFinishLoading() turns true.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window.loadingOverlay() == nullptr; }, 2000));
    bars = shownToolBars(f.window);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.first(), f.controller->toolbar());
    EXPECT_TRUE(f.controller->searchField()->isVisibleTo(&f.window));
    ASSERT_NE(f.controller->mainViewController(), nullptr);
    EXPECT_EQ(f.window.mainView()->viewController(), f.controller->mainViewController());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !f.controller->mainViewController()->treeContent().isEmpty(); }, 5000));

    // A second call, as a late notification gives, only logs.
    ZqLogRecorder log;
    ZRMainViewController *shown = f.controller->mainViewController();
    f.controller->finishLoading();
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
    QTest::qWait(20);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#win finish loading (already loaded: true)"_s).size(), 2);
    // The same pointer as before shows that the repeated calls didn't build a second main view.
    EXPECT_EQ(f.controller->mainViewController(), shown);
}

TEST(ZRDorvaneWindowControllerTest, AnotherLibrarysStartupLeavesTheOverlay)
{
    WindowFixture f(true);
    QTest::qWait(50);
    // The notification names no library; this one is still starting, so it is not its end.
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
    EXPECT_FALSE(f.controller->didFinishLoading());
}

TEST(ZRDorvaneWindowControllerTest, FinishLoadingWithoutLibraryOnlyLogs)
{
    TestSettings defaults;
    ZRDorvaneWindow window(defaults.windows);
    auto *controller = new ZRDorvaneWindowController(&window, &defaults.settings);
    controller->prepareWindow();
    ZqLogRecorder log;
    // No setLibraryRecords() came before, so there is nothing to load: the call writes its line
    // with "already loaded: false", and both the overlay and the flag stay as they were.
    controller->finishLoading();
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#win finish loading (already loaded: false)"_s).size(), 1);
    EXPECT_NE(window.loadingOverlay(), nullptr);
    EXPECT_FALSE(controller->didFinishLoading());
}

TEST(ZRDorvaneWindowControllerTest, ArrowKeysInTheSearchFieldGoToTheShownList)
{
    WindowFixture f(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller->didFinishLoading(); }, 5000));
    auto *list = new RecordingTarget(f.window.mainView());
    list->answer(u"doMoveUp:"_s);
    list->answer(u"doMoveDown:"_s);
    // The recording target plays the part of a list. It answers just the two move actions, so
    // whatever it receives was sent through the window's router by the search field.
    f.window.router()->addSupplementalTarget(list);
    QLineEdit *field = f.controller->searchField();
    field->setText(u"abc"_s);
    // Position 1 in "abc" has room on both sides, so a cursor moved by Up or Down would be
    // noticed. The Right key further down takes it from 1 to 2.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(list->received, (QStringList{u"doMoveUp:"_s, u"doMoveDown:"_s}));
    EXPECT_EQ(field->cursorPosition(), 1);
    // Other keys stay the field's.
    QTest::keyClick(field, Qt::Key_Right);
    EXPECT_EQ(field->cursorPosition(), 2);

    // Without a list the window controller ends the chain quietly.
    f.window.router()->removeSupplementalTarget(list);
    EXPECT_EQ(f.window.router()->targetForAction(u"doMoveUp:"_s), f.controller);
}

TEST(ZRDorvaneWindowControllerTest, SearchWithTheClipboard)
{
    WindowFixture f(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller->didFinishLoading(); }, 5000));
    // A widget can have the keyboard focus only in the active window, and the focus is checked
    // further down.
    QApplication::setActiveWindow(&f.window);
    QStringList selected;
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // Registered without an owner, so the token is the handle for removing it. The callback writes
    // to the local list selected and must be gone before that list is.
    const auto token =
        center.addObserver(zq_shouldSelectTreeNode, nullptr, nullptr, [&](const ZqNotification &n) {
            selected.append(n.userInfo.value(u"object"_s).toString());
        });
    // A known text from before, to show that an empty clipboard leaves the search as it was while
    // the "all" node is still selected.
    f.controller->setSearchString(u"before"_s);

    QApplication::clipboard()->clear();
    f.controller->doShowSearchUsingClipboard();
    EXPECT_EQ(selected, QStringList{u"all"_s});
    EXPECT_EQ(f.library->searchString(), u"before"_s);

    QApplication::clipboard()->setText(u"Acme"_s);
    f.controller->doShowSearchUsingClipboard();
    // The list collects over both calls: one "all" from the empty clipboard, a second from this
    // one.
    EXPECT_EQ(selected, (QStringList{u"all"_s, u"all"_s}));
    EXPECT_EQ(f.library->searchString(), u"Acme"_s);
    EXPECT_EQ(f.controller->searchField()->text(), u"Acme"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.controller->searchField()->hasFocus(); }, 2000));

    // Typing in the field sets the library's search text.
    f.controller->searchField()->clear();
    // Sends real key events, one character after the other, so the text reaches the library the
    // way a user's typing does and not through setSearchString().
    QTest::keyClicks(f.controller->searchField(), u"tax"_s);
    EXPECT_EQ(f.library->searchString(), u"tax"_s);
    center.removeObserver(token);
}

TEST(ZRDorvaneWindowControllerTest, PrepareCloseTakesTheMainViewOut)
{
    WindowFixture f(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.controller->didFinishLoading(); }, 5000));
    // A QPointer turns null when its object is deleted. The view slot is empty right after the
    // call, but the deletion may come later, hence the wait. The fixture's destructor calls
    // prepareClose() once more, so a second call has to be harmless.
    QPointer<ZRMainViewController> main = f.controller->mainViewController();
    f.controller->prepareClose();
    EXPECT_EQ(f.window.mainView()->viewController(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.isNull(); }, 2000));
}
