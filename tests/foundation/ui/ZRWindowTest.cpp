#include "foundation/ui/ZRWindow.h"

#include "support/CurrentLibraryScope.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

class ZRDorvaneLibrary
{
};

TEST(ZRWindowTest, TheWindowAlwaysAnswersTheOpenLibrary)
{
    auto open = std::make_shared<ZRDorvaneLibrary>();
    auto stale = std::make_shared<ZRDorvaneLibrary>();
    CurrentLibraryScope scope(open);
    ZRWindow window;
    EXPECT_EQ(window.library(), open);
    ZRWindowController controller;
    window.setWindowController(&controller);
    controller.setLibrary(open);
    EXPECT_EQ(window.library(), open);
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
    QSignalSpy committed(field, &QLineEdit::editingFinished);
    window.close();
    EXPECT_EQ(committed.count(), 1);
}
