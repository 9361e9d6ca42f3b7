// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDorvaneWindow.h"

#include "LibraryWindowSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZqView.h"
#include "support/MinimalPdf.h"
#include "support/ZqLogRecorder.h"
#include "window/ui/ZRDorvaneWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Gives the bytes both for the drop and for the comparison afterwards, in separate calls, so two
// calls have to produce identical documents.
QByteArray onePagePdf()
{
    return MinimalPdf::build({MinimalPdf::Page{}});
}

struct ReadyWindow {
    LibraryFixture libraryFixture;
    TestSettings defaults;
    // The library is ready before the window exists. No start-up notification is awaited here, so
    // a test that needs the main view calls finishLoading() itself.
    std::shared_ptr<ZRDorvaneLibrary> library = libraryFixture.openReady();
    ZRDorvaneWindow window{defaults.windows};
    ZRDorvaneWindowController *controller = new ZRDorvaneWindowController(&window, &defaults.settings);

    ReadyWindow()
    {
        controller->setLibraryRecords(library);
        controller->prepareWindow();
        window.resize(600, 400);
        window.show();
    }

    ~ReadyWindow()
    {
        // Views first, then the library, then the workers, while the members they may use still
        // exist.
        controller->prepareClose();
        library->close();
        drainWorkers();
    }

    // The most recent import created for the library. There has to be one, since back() on an
    // empty list is undefined.
    RecordingImport &import() { return *libraryFixture.imports.back(); }

    // Drags the data over the window and drops it there when the window accepted it.
    bool dragAndDrop(QMimeData &data)
    {
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // As in a real drag, no drop follows a refused enter. The result is therefore true only if
        // both events were accepted.
        if (!enter.isAccepted())
            return false;
        // Copy, so that the source of the drag keeps its data.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        return drop.isAccepted();
    }
};

} // namespace

TEST(ZRDorvaneWindowTest, ADroppedPdfReachesTheImport)
{
    ReadyWindow f;
    QMimeData data;
    // The PDF travels as bytes in the drag, without a file. The import has to see the same type
    // and the same bytes.
    data.setData(u"application/pdf"_s, onePagePdf());
    EXPECT_TRUE(f.dragAndDrop(data));
    EXPECT_TRUE(f.import().calls.contains(u"importPasteboard new"_s));
    EXPECT_TRUE(f.import().pasted.contains(std::pair{u"application/pdf"_s, onePagePdf()}));
}

TEST(ZRDorvaneWindowTest, ADroppedFileReachesTheImport)
{
    ReadyWindow f;
    const QString path = f.defaults.folder.filePath(u"receipt.pdf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(onePagePdf());
    // Closing writes out what is still buffered, so the file is complete before it is dropped.
    file.close();
    QMimeData data;
    // A local file and a web address in one drop. They are to arrive together as one URI list and
    // not as two pastes.
    data.setUrls({QUrl::fromLocalFile(path), QUrl(u"https://example.org/receipt.pdf"_s)});
    EXPECT_TRUE(f.dragAndDrop(data));
    EXPECT_TRUE(f.import().calls.contains(u"importPasteboard new"_s));
    // The list format ends each entry with a CR LF pair, the last one included: local URL, CR LF,
    // web URL, CR LF.
    const QByteArray uriList =
        (QUrl::fromLocalFile(path).toString() + u"\r\nhttps://example.org/receipt.pdf\r\n"_s).toUtf8();
    EXPECT_TRUE(f.import().pasted.contains(std::pair{u"text/uri-list"_s, uriList}));
}

TEST(ZRDorvaneWindowTest, PlainTextIsRefusedWithItsLogLine)
{
    ReadyWindow f;
    ZqLogRecorder log;
    QMimeData data;
    // setText() offers the type text/plain alone. The window refuses it at the enter event, so no
    // drop is sent, the log names that type once and the import receives nothing.
    data.setText(u"just words"_s);
    EXPECT_FALSE(f.dragAndDrop(data));
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"Unsupported pasteboard types: "_s),
              QStringList{u"Unsupported pasteboard types: text/plain"_s});
    EXPECT_TRUE(f.import().pasted.isEmpty());
}

TEST(ZRDorvaneWindowTest, TitleFollowsTheShowWindowTitleDefault)
{
    TestSettings defaults;
    ZRDorvaneWindow window(defaults.windows);
    window.setLibraryTitle(u"Household"_s);
    EXPECT_EQ(window.windowTitle(), u"Household"_s);
    defaults.settings.setValue(u"showWindowTitle"_s, false);
    // The action goes through the router and takes effect later, so the old title still stands
    // directly afterwards. The direct updateWindowTitle() call further down changes the title
    // before it returns.
    ZRActionRouter::forWindow(&window)->sendAction(u"doUpdateWindowTitle:"_s, &window);
    // Applied on the next turn of the event loop.
    EXPECT_EQ(window.windowTitle(), u"Household"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle().isEmpty(); }, 2000));
    defaults.settings.setValue(u"showWindowTitle"_s, true);
    window.updateWindowTitle(nullptr);
    EXPECT_EQ(window.windowTitle(), u"Household"_s);
}

TEST(ZRDorvaneWindowTest, TheToolbarItemDisappearsOnceAndUndoNeedsAnUndoManager)
{
    TestSettings defaults;
    // Both windows take the same defaults.windows, and that is where it is remembered that the
    // item was already hidden.
    ZRDorvaneWindow first(defaults.windows);
    ZRDorvaneWindow second(defaults.windows);
    QAction toggleFirst;
    // The object name carries the action's name, by which the router decides how to validate the
    // item.
    toggleFirst.setObjectName(u"toggleToolbarShown:"_s);
    QAction toggleSecond;
    toggleSecond.setObjectName(u"toggleToolbarShown:"_s);
    // Validation answers false for both items, so neither is enabled. The difference lies in
    // visibility: the first item is hidden, the second stays visible.
    EXPECT_FALSE(ZRActionRouter::forWindow(&first)->validateItem(&toggleFirst));
    EXPECT_FALSE(toggleFirst.isVisible());
    EXPECT_FALSE(ZRActionRouter::forWindow(&second)->validateItem(&toggleSecond));
    EXPECT_TRUE(toggleSecond.isVisible());

    // The state belongs to the windows that share it, not to the process: another set of windows hides
    // its own first item.
    TestSettings otherRun;
    ZRDorvaneWindow third(otherRun.windows);
    QAction toggleThird;
    toggleThird.setObjectName(u"toggleToolbarShown:"_s);
    EXPECT_FALSE(ZRActionRouter::forWindow(&third)->validateItem(&toggleThird));
    EXPECT_FALSE(toggleThird.isVisible());

    // No library, so no undo manager: both disabled.
    ZqLogRecorder log;
    QAction undo;
    undo.setObjectName(u"undo:"_s);
    QAction redo;
    redo.setObjectName(u"redo:"_s);
    EXPECT_FALSE(ZRActionRouter::forWindow(&first)->validateItem(&undo));
    EXPECT_FALSE(ZRActionRouter::forWindow(&first)->validateItem(&redo));
}

TEST(ZRDorvaneWindowTest, ClosingEmptiesTheWindow)
{
    ReadyWindow f;
    // The library was ready before the window: its document finishes the loading itself.
    f.controller->finishLoading();
    // Makes sure there is a main view to take out; otherwise the null check after closing would
    // prove nothing.
    ASSERT_NE(f.window.mainView()->viewController(), nullptr);
    auto *target = new RecordingTarget(f.window.mainView());
    target->answer(u"doThing:"_s);
    f.window.router()->addSupplementalTarget(target);
    f.window.close();
    // Closing is the whole trigger: it empties the router's extra targets, takes the main view out
    // and stops accepting drops. The fixture's destructor later runs prepareClose() on the same
    // controller again.
    EXPECT_TRUE(f.window.router()->supplementalTargets().isEmpty());
    EXPECT_EQ(f.window.mainView()->viewController(), nullptr);
    EXPECT_FALSE(f.window.acceptDrops());
}

TEST(ZRDorvaneWindowTest, AModifierKeyWithoutAFocusWidgetUpdatesTheConfirmButtonsOnce)
{
    // The window's filter sees every object of the application; keys go to the window handle first, and
    // while nothing has the focus no widget receives them.
    TestSettings defaults;
    ZRDorvaneWindow window(defaults.windows);
    // A plain widget beside the library window, to show that keys pressed in another window of the
    // application post nothing.
    QWidget other;
    for (QWidget *shown : {static_cast<QWidget *>(&window), &other}) {
        shown->resize(300, 200);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    int posts = 0;
    // Just an identity: its address is the key under which the observer is added and later
    // removed, and its value is not used.
    const int owner = 0;
    ZqNotificationCenter::defaultCenter().addObserver(&owner,
                                                      zq_shouldUpdateConfirmButton,
                                                      nullptr,
                                                      [&posts](const ZqNotification &) { ++posts; });

    struct KeyCase {
        const char *name;
        QWidget *activeWindow;
        int expectedPosts;
    };

    // In the library window the press posts once and the release posts once, which makes 2. A
    // higher number would mean that one key event was handled more than once on its way.
    for (const KeyCase &c : {KeyCase{"in the library window", &window, 2}, KeyCase{"elsewhere", &other, 0}}) {
        SCOPED_TRACE(c.name);
        // One observer serves both cases, so the count has to start again from 0.
        posts = 0;
        c.activeWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.activeWindow));
        // Activating a window can give the focus to one of its widgets. It is taken away here, and
        // the assertion below makes sure the case really runs without a focus widget.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
        // Sent to the native window handle, not to a widget, so that the event takes the route the
        // application's filter sees first.
        QTest::keyPress(c.activeWindow->windowHandle(), Qt::Key_Shift);
        QTest::keyRelease(c.activeWindow->windowHandle(), Qt::Key_Shift);
        EXPECT_EQ(posts, c.expectedPosts);
    }
    ZqNotificationCenter::defaultCenter().removeObserver(&owner);
}
