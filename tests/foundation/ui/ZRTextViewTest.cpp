// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRTextView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Checks that the text view behaves as a form field: Tab and Backtab leave it for its neighbours,
// and its tag is the same through the getter and the Qt property. The focus test needs a shown,
// active window, and its tab order follows the order in which the widgets are created.
TEST(ZRTextViewTest, TabMovesTheFocusInsteadOfTyping)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *text = new ZRTextView(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(text);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 2000));
    QTest::keyClicks(text, QStringLiteral("ab"));
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab"));
    // Tab left the focus in the last field, so it returns here first.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST(ZRTextViewTest, TagIsWritableAndReadableByProperty)
{
    ZRTextView text;
    text.setProperty("tag", 5);
    EXPECT_EQ(text.tag(), 5);
    EXPECT_EQ(text.property("tag").toInt(), 5);
}
