// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/DateTextField.h"

#include "foundation/ZRShortDateTransformer.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Sends key events to a focused date field and compares its text with what ZRShortDateTransformer
// makes of a day, so the expectations do not depend on the locale. The scope binds the field to a
// plain date, a lock flag and a write counter. Stepping thus shows as changed text with the
// counter still at zero, while setting today shows as a write.
QString shown(QDate day)
{
    return ZRShortDateTransformer().transformedValue(day.startOfDay()).toString();
}

// A focused date field whose bound date and lock the test sets. Texts are typed in ISO form, which the
// field reads whatever the locale's order of day and month.
struct DateFieldScope {
    DateTextField field;
    QDateTime bound;
    bool locked = false;
    int writes = 0;

    DateFieldScope()
    {
        // The callbacks read and write this object's own members, so a test changes the date or
        // the lock by assigning to the scope, without telling the field.
        field.setBoundDate({[this] { return bound; },
                            [this](const QDateTime &moment) {
                                bound = moment;
                                ++writes;
                            },
                            [this] { return locked; }});
        field.show();
        field.activateWindow();
        field.setFocus();
    }
};

} // namespace

TEST(DateTextFieldTest, ArrowKeysStepTheDayMonthAndYearOfTheText)
{
    struct StepCase {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QDate expected;
    };

    // Each case starts from 31 January 2024. A step into a shorter month lands on its last day:
    // one month up gives 29 February, as 2024 is a leap year. One month down crosses into 2023.
    const StepCase cases[] = {
        {"DayUp", Qt::Key_Up, Qt::NoModifier, QDate(2024, 2, 1)},
        {"DayDown", Qt::Key_Down, Qt::NoModifier, QDate(2024, 1, 30)},
        {"MonthUpToTheLeapDay", Qt::Key_Up, Qt::AltModifier, QDate(2024, 2, 29)},
        {"MonthDown", Qt::Key_Down, Qt::AltModifier, QDate(2023, 12, 31)},
        {"PageUpIsAMonth", Qt::Key_PageUp, Qt::NoModifier, QDate(2024, 2, 29)},
        {"PageDownIsAMonth", Qt::Key_PageDown, Qt::NoModifier, QDate(2023, 12, 31)},
        {"YearUp", Qt::Key_Up, Qt::ControlModifier, QDate(2025, 1, 31)},
        {"YearDown", Qt::Key_Down, Qt::ControlModifier, QDate(2023, 1, 31)},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scope for each case, so that no step starts from the result of the one before and
        // writes counts from zero.
        DateFieldScope scope;
        scope.field.setText(u"2024-01-31"_s);
        QTest::keyClick(&scope.field, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(scope.field.text(), shown(c.expected));
        EXPECT_EQ(scope.field.selectedText(), scope.field.text()) << "the next key replaces the date";
        EXPECT_EQ(scope.writes, 0) << "only the binding writes, when editing ends";
    }
}

TEST(DateTextFieldTest, UnreadableTextStepsTheBoundDateOrToday)
{
    DateFieldScope scope;
    scope.bound = QDate(2024, 3, 5).startOfDay();
    // The test has put no text into the field, so the step starts from the bound date: 5 March
    // becomes 4 March.
    QTest::keyClick(&scope.field, Qt::Key_Down);
    EXPECT_EQ(scope.field.text(), shown(QDate(2024, 3, 4)));

    // With neither a readable text nor a valid bound date the step starts from today, and Down
    // gives yesterday.
    scope.bound = QDateTime();
    scope.field.setText(u"no date here"_s);
    QTest::keyClick(&scope.field, Qt::Key_Down);
    EXPECT_EQ(scope.field.text(), shown(QDate::currentDate().addDays(-1)));
}

TEST(DateTextFieldTest, LockedDocumentKeepsTextAndDate)
{
    DateFieldScope scope;
    scope.locked = true;
    scope.field.setText(u"2024-01-31"_s);
    QTest::keyClick(&scope.field, Qt::Key_Up);
    scope.field.doSetToday();
    EXPECT_EQ(scope.field.text(), u"2024-01-31"_s);
    EXPECT_EQ(scope.writes, 0);

    // The lock is asked for at each action, so clearing the flag is enough for the same call to
    // write once.
    scope.locked = false;
    scope.field.doSetToday();
    EXPECT_EQ(scope.writes, 1);
    EXPECT_EQ(scope.bound.date(), QDate::currentDate());
}

TEST(DateTextFieldTest, OtherKeysTypeAsUsual)
{
    DateFieldScope scope;
    QTest::keyClicks(&scope.field, u"5.3."_s);
    QTest::keyClick(&scope.field, Qt::Key_Left);
    EXPECT_EQ(scope.field.text(), u"5.3."_s);
    // Four typed characters leave the cursor at 4 and Left moves it to 3: the field passes such
    // keys on to ordinary editing.
    EXPECT_EQ(scope.field.cursorPosition(), 3);
}
