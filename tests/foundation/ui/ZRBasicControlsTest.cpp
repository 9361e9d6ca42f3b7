// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRBasicControls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLocale>

#include <gtest/gtest.h>

TEST(ZRBasicControlsTest, PopUpTurnsDashItemsIntoSeparators)
{
    ZRPopUpButton popup;
    popup.addItems({QStringLiteral("One"), QStringLiteral("---"), QStringLiteral("Two")});
    popup.menuNeedsUpdate();
    EXPECT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("One"));
    EXPECT_EQ(popup.itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_EQ(popup.itemText(2), QStringLiteral("Two"));
    EXPECT_EQ(popup.focusPolicy(), Qt::StrongFocus);
}

TEST(ZRBasicControlsTest, TextFieldShowsTheNormalisedTextWhenEditingEnds)
{
    ZRTextField field;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    field.setTransformer(
        {[](const QString &text) -> std::optional<QVariant> {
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
    Q_EMIT field.editingFinished();
    EXPECT_EQ(field.text(), QStringLiteral("1,234.50"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
    EXPECT_EQ(order, QStringList({"will-resign", "did-resign"}));
}

TEST(ZRBasicControlsTest, LabelLetsClicksThroughAndShowsNoneAsEmpty)
{
    QWidget window;
    auto *label = new ZRLabel(&window);
    label->setGeometry(0, 0, 50, 20);
    label->setStringValue(std::nullopt);
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(window.childAt(QPoint(5, 5)), nullptr);
    EXPECT_TRUE(label->setValueForUndefinedKey(QStringLiteral("raised"), true));
    EXPECT_EQ(label->frameShadow(), QFrame::Raised);
}

TEST(ZRBasicControlsTest, MenuButtonOpensBelowItsBottomEdge)
{
    ZRMenuButton button;
    button.resize(80, 24);
    EXPECT_EQ(button.menuOrigin(), QPoint(0, 30));
}
