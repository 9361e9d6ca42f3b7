// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRTokenField.h"

#include "export/TokenTestSupport.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"
#include "export/ui/ZRTokenChip.h"
#include "export/ui/ZRTokenPasteboard.h"

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks a field that edits a template, a list mixing literal texts and tokens, by showing the
// tokens as chips and the texts in line edits. Templates go in as elements or in their stored text
// form, are changed through menus, keys, mouse or pasted data, and are read back in either form.
// User changes are reported through templateEdited, which the fixture's spy counts, while setting
// a template from code reports nothing. The small helpers build fresh tokens and find the text the
// keys are sent to.
QVariant amountToken(std::optional<QString> option = std::nullopt)
{
    return tokenElement(std::make_shared<ZRTokenAmount>(u"Amount"_s, u"gross"_s, std::move(option)));
}

QVariant dateToken()
{
    return tokenElement(std::make_shared<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s));
}

// Line edits that are not visible are skipped, and the result is null if none is left. The tests
// call it again after changes instead of relying on an earlier result.
QLineEdit *lastText(ZRTokenField &field)
{
    const QList<QLineEdit *> texts = field.findChildren<QLineEdit *>(u"tokenFieldText"_s);
    QLineEdit *last = nullptr;
    for (QLineEdit *text : texts)
        if (text->isVisible())
            last = text;
    return last;
}

class ZRTokenFieldTest : public testing::Test
{
protected:
    ZRTokenFieldTest()
    {
        field.resize(500, 60);
        field.show();
    }

    ZRTokenField field;
    // Declared after the field because the spy connects to it on construction, and so it is also
    // destroyed before it.
    QSignalSpy edits{&field, &ZRTokenField::templateEdited};
};

TEST_F(ZRTokenFieldTest, OnlyTokensWithOptionsHaveAMenu)
{
    field.setTemplateElements(templateTokenPalette());
    const QList<ZRTokenChip *> chips = field.chips();
    ASSERT_EQ(chips.size(), 13);
    for (ZRTokenChip *chip : chips) {
        SCOPED_TRACE(chip->token()->title().toStdString());
        const qsizetype options = chip->token()->options().size();
        // A single option leaves nothing to choose, so a menu appears from two options on, with
        // one action for each.
        if (options < 2) {
            EXPECT_FALSE(chip->optionMenu());
        } else {
            ASSERT_TRUE(chip->optionMenu());
            EXPECT_EQ(chip->optionMenu()->actions().size(), options);
        }
    }
    // The loop above takes its expectation from the tokens themselves. These six keys are fixed by
    // name, so giving one of them a choice of options would fail here.
    for (const char *withoutMenu : {"name", "title", "contact", "category", "notes", "tags"}) {
        SCOPED_TRACE(withoutMenu);
        const auto found = std::find_if(chips.begin(), chips.end(), [withoutMenu](ZRTokenChip *chip) {
            return chip->token()->key() == QLatin1String(withoutMenu);
        });
        ASSERT_NE(found, chips.end());
        EXPECT_FALSE((*found)->optionMenu());
    }
}

TEST_F(ZRTokenFieldTest, ChoosingAnOptionChangesTheTokenAndReportsTheTemplateAtOnce)
{
    field.setTemplateElements({u"Total "_s, amountToken()});
    // Chips are counted without the texts: the token is chip 0 here but element 1 of the decoded
    // template below, after "Total ".
    ZRTokenChip *chip = field.chips().value(0);
    ASSERT_TRUE(chip && chip->optionMenu());
    const QList<QAction *> items = chip->optionMenu()->actions();
    ASSERT_GE(items.size(), 2);

    items.at(1)->trigger();
    ASSERT_EQ(edits.count(), 1);
    const std::optional<QVariant> stored = zqDorvaneDataUnserialize(edits.last().first().toString());
    ASSERT_TRUE(stored);
    const QVariantList decoded = stored->toList();
    ASSERT_EQ(decoded.size(), 2);
    ASSERT_TRUE(tokenOf(decoded.at(1)));
    // An action carries the option's stored value as its data and the label for the user as its
    // text. The token takes the first, the chip shows the second in parentheses.
    EXPECT_EQ(tokenOf(decoded.at(1))->option(), items.at(1)->data().toString());
    EXPECT_EQ(chip->text(), u"Amount (%1)"_s.arg(items.at(1)->text()));
    EXPECT_EQ(edits.last().first().toString(), field.storedTemplate());

    // The menu checks the chosen option; the first one shows the plain title.
    Q_EMIT chip->optionMenu()->aboutToShow();
    // The menu is never opened here, so aboutToShow is emitted by hand before the check marks are
    // read.
    EXPECT_TRUE(items.at(1)->isChecked());
    EXPECT_FALSE(items.at(0)->isChecked());
    items.at(0)->trigger();
    EXPECT_EQ(edits.count(), 2);
    EXPECT_EQ(chip->text(), u"Amount"_s);
}

TEST_F(ZRTokenFieldTest, CopyAndPasteBetweenFieldsGivesEqualTokens)
{
    const QVariantList mixed{u"Invoice "_s, dateToken(), u" - "_s, amountToken(u"original"_s), u"!"_s};
    field.setTemplateElements(mixed);
    lastText(field)->setFocus();
    // Select all reaches beyond the line edit that has the focus: the copy that follows holds all
    // five elements, tokens included.
    QTest::keyClick(lastText(field), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lastText(field), Qt::Key_C, Qt::ControlModifier);

    ZRTokenField other;
    other.setTemplateElements({u"x"_s});
    other.show();
    QSignalSpy otherEdits(&other, &ZRTokenField::templateEdited);
    QLineEdit *target = lastText(other);
    target->setFocus();
    // Puts the caret behind the "x" without selecting it, so the paste adds to the text rather
    // than replacing it.
    target->end(false);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    QVariantList expected = mixed;
    // The first pasted text joins the text at the caret: "x" and "Invoice " become one literal,
    // and the list keeps five elements instead of six.
    expected[0] = u"xInvoice "_s;
    expectSameTemplate(other.templateElements(), expected);
    EXPECT_EQ(otherEdits.count(), 1);
    // Copies, not the same tokens: changing one field leaves the other alone.
    EXPECT_NE(tokenOf(other.templateElements().at(1)), tokenOf(mixed.at(1)));

    // A selected chip copies just its token.
    ZRTokenField third;
    third.show();
    // Chip 1 is the amount token, which is element 3 of the mixed list because texts are not
    // counted among the chips.
    QTest::mouseClick(field.chips().at(1), Qt::LeftButton, {}, QPoint(8, 8));
    field.copy();
    const std::unique_ptr<QMimeData> selected(zrTokenMimeData(field.selectedElements()));
    ASSERT_TRUE(third.insertFromMimeData(*selected));
    expectSameTemplate(third.templateElements(), {mixed.at(3)});
}

TEST_F(ZRTokenFieldTest, PastedTokenDataIsReadAsStrictlyAsAStoredTemplate)
{
    struct Case {
        const char *name;
        QByteArray data;
    };

    // These four are serialized properly but have the wrong shape: a template is a flat list of
    // texts and tokens, so a nested list, a number, a dictionary and a lone text are refused.
    const QByteArray nested = zqDorvaneDataSerialize(QVariantList{u"a"_s, QVariantList{u"b"_s}}).toUtf8();
    const QByteArray number = zqDorvaneDataSerialize(QVariantList{u"a"_s, 42}).toUtf8();
    const QByteArray dictionary = zqDorvaneDataSerialize(QVariantMap{{u"a"_s, u"b"_s}}).toUtf8();
    const QByteArray single = zqDorvaneDataSerialize(QVariant(u"just text"_s)).toUtf8();
    const Case cases[] = {
        {"NestedList", nested},
        {"Number", number},
        {"Dictionary", dictionary},
        {"NoList", single},
        {"NoBase64", "not an archive at all"},
        {"Oversized", QByteArray(400 * 1024, 'A')},
    };
    field.setTemplateElements({u"kept"_s});
    const QString before = field.storedTemplate();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(QString::fromLatin1(zrTokenInfoType), c.data);
        // Plain text is offered beside the bad token data. The field must refuse the whole paste
        // and not fall back to inserting "plain".
        data.setText(u"plain"_s);
        EXPECT_FALSE(zrTokensFromMimeData(data));
        EXPECT_FALSE(field.insertFromMimeData(data));
        EXPECT_EQ(field.storedTemplate(), before);
    }
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(ZRTokenFieldTest, PlainTextWithCommasAndLineBreaksStaysOneLiteral)
{
    QMimeData data;
    data.setText(u"North, South\nEast"_s);
    lastText(field)->setFocus();
    ASSERT_TRUE(field.insertFromMimeData(data));
    // The comma and the line break neither split the text nor get lost on the way in.
    EXPECT_EQ(field.templateElements(), (QVariantList{u"North, South\nEast"_s}));
    EXPECT_EQ(field.chips().size(), 0);
}

TEST_F(ZRTokenFieldTest, TypingIsReportedWhenItEndsAndBackspaceRemovesTheTokenBeforeTheCaret)
{
    field.setTemplateElements({dateToken()});
    QLineEdit *after = lastText(field);
    after->setFocus();
    // Typed characters alone report nothing; Return ends the typing and gives one report for both
    // of them.
    QTest::keyClicks(after, u"_x"_s);
    EXPECT_TRUE(edits.isEmpty());
    QTest::keyClick(after, Qt::Key_Return);
    ASSERT_EQ(edits.count(), 1);
    expectSameTemplate(field.templateElements(), {dateToken(), u"_x"_s});

    // Home puts the caret at the start of "_x", directly behind the date chip. Backspace has no
    // character to delete there, so it removes the token, and this is reported without Return.
    QTest::keyClick(lastText(field), Qt::Key_Home);
    QTest::keyClick(lastText(field), Qt::Key_Backspace);
    EXPECT_EQ(field.templateElements(), (QVariantList{u"_x"_s}));
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(ZRTokenFieldTest, AStoredTemplateReadsBackAsItWasStored)
{
    const QString stored = defaultTemplateExport();
    field.setStoredTemplate(stored);
    EXPECT_EQ(field.chips().size(), 3);
    expectSameTemplate(field.templateElements(), zqDorvaneDataUnserialize(stored)->toList());
    // Both stored forms are decoded before they are compared, so the test asks for equal content,
    // not for identical serialized text.
    expectSameTemplate(zqDorvaneDataUnserialize(field.storedTemplate())->toList(),
                       zqDorvaneDataUnserialize(stored)->toList());
    EXPECT_TRUE(edits.isEmpty());
    // Text that cannot be read as a template empties the field instead of leaving the former one
    // in place, and an empty field stores an empty string.
    field.setStoredTemplate(u"@@ no template"_s);
    EXPECT_TRUE(field.templateElements().isEmpty());
    EXPECT_EQ(field.storedTemplate(), QString());
}

TEST_F(ZRTokenFieldTest, APaletteShowsTitlesOnlyAndTakesNothing)
{
    field.setReadOnly(true);
    field.setTemplateElements({amountToken(u"original"_s)});
    ZRTokenChip *chip = field.chips().value(0);
    ASSERT_TRUE(chip);
    // The token does have an option set, but a read-only field leaves it out of the chip's text
    // and offers no menu to change it.
    EXPECT_EQ(chip->text(), u"Amount"_s);
    EXPECT_FALSE(chip->optionMenu());
    QMimeData data;
    data.setText(u"typed"_s);
    EXPECT_FALSE(field.insertFromMimeData(data));
    EXPECT_EQ(field.chips().size(), 1);
}

} // namespace
