// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRWindow.h"

#include "support/OpenLibraryScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Checks which library a window reports and that closing it ends an edit in progress. The first
// test keeps one library open for its whole length while the controller is handed others; the
// second needs a window with real focus, since leaving the field is what commits it.
TEST(ZRWindowTest, TheWindowAlwaysAnswersTheOpenLibrary)
{
    auto open = std::make_shared<ZqOpenLibrary>();
    auto stale = std::make_shared<ZqOpenLibrary>();
    OpenLibraryScope scope(open);
    ZRWindow window;
    EXPECT_EQ(window.library(), open);
    ZRWindowController controller;
    window.setWindowController(&controller);
    controller.setLibrary(open);
    EXPECT_EQ(window.library(), open);
    // Here the controller and the open library differ, and the window must follow the open one.
    controller.setLibrary(stale);
    EXPECT_EQ(window.library(), open);
}

TEST(ZRWindowTest, ClosingCommitsTheFieldBeingEdited)
{
    ZRWindow window;
    auto *field = new QLineEdit(&window);
    window.setCentralWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    QTest::keyClicks(field, QStringLiteral("edited"));
    // Attached after the typing, so the one signal counted comes from close().
    QSignalSpy committed(field, &QLineEdit::editingFinished);
    window.close();
    EXPECT_EQ(committed.count(), 1);
}
