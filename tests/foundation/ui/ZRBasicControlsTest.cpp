// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRBasicControls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLocale>

#include <gtest/gtest.h>

// Takes a text field through the end of editing and then a loss of focus, checking the reformatted
// text and the order of the delegate callbacks.
TEST(ZRBasicControlsTest, TextFieldShowsTheNormalisedTextWhenEditingEnds)
{
    ZRTextField field;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    field.setTransformer(
        {[](const QString &text) -> std::optional<QVariant> {
             // A comma is read as a decimal point, so "1234,5" becomes 1234.5, which the formatter
             // below turns into "1,234.50". Text that is no number gives nullopt.
             QString digits = text;
             digits.replace(QLatin1Char(','), QLatin1Char('.'));
             bool ok = false;
             const double value = digits.toDouble(&ok);
             return ok ? std::optional<QVariant>(value) : std::nullopt;
         },
         [english](const QVariant &value) { return english.toString(value.toDouble(), 'f', 2); }});
    QStringList order;
    field.setResponderDelegate({{},
                                {},
                                [&](ZRTextField *) { order << QStringLiteral("will-resign"); },
                                [&](ZRTextField *) { order << QStringLiteral("did-resign"); }});
    field.setText(QStringLiteral("1234,5"));
    // Emitted by hand, since setText alone does not emit it.
    Q_EMIT field.editingFinished();
    EXPECT_EQ(field.text(), QStringLiteral("1,234.50"));
    // Delivered directly, so no window needs the real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
    EXPECT_EQ(order, QStringList({"will-resign", "did-resign"}));
}
