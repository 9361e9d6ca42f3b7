// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqLazyTextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Sends focus events by hand to a text field that reports its text through a callback when left,
// and checks when it reports and how its height follows its lines. No window is shown, so the
// events go straight to the widget.
void focus(QWidget *widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ZqLazyTextFieldTest, CommitsOnlyAChangedTextWhenLeaving)
{
    QStringList commits;
    ZqLazyTextField field(QStringLiteral("inout.document"), [&](const QString &text) { commits << text; });
    field.setText(QStringLiteral("start"));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Document"));

    // Entering and leaving with "start" untouched must not commit.
    focus(&field, true);
    focus(&field, false);
    EXPECT_TRUE(commits.isEmpty());

    focus(&field, true);
    QTest::keyClicks(&field, QStringLiteral(" more"));
    // Typing alone commits nothing; the text waits until the field is left.
    EXPECT_TRUE(commits.isEmpty());
    focus(&field, false);
    ASSERT_EQ(commits.size(), 1);
    // Looks for the typed word only, so the cursor position on entry does not matter.
    EXPECT_TRUE(commits.first().contains(QStringLiteral("more")));
}

TEST(ZqLazyTextFieldTest, GrowsWithItsLines)
{
    ZqLazyTextField field(QString(), {});
    const int oneLine = field.height();
    field.setText(QStringLiteral("a\nb\nc"));
    EXPECT_GT(field.height(), oneLine);
}
