// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoDate.h"

#include "DatePanelTestSupport.h"
#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"

#include <QCalendarWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using InfoDateTest = DatePanelFixture;

TEST_F(InfoDateTest, UndatedDocumentStoresAnyPickedDayTodayIncluded)
{
    // An invalid QDateTime stands for a document without a date.
    setDate(QDateTime());
    makeSidebar();
    InfoDate *date = shownPanel<InfoDate>();
    // Called directly, so the calendar gets its day without the popup being opened.
    date->popoverWillShow();
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate::currentDate());
    // Today is already the calendar's selected day. It is stored all the same, because the pick is
    // measured against the document's date, which is unset, and not against the selection.
    date->datePickerChanged(QDate::currentDate());
    EXPECT_EQ(document().date(), QDate::currentDate().startOfDay());
}

TEST_F(InfoDateTest, PickingTheDocumentsOwnDayChangesNothingAnotherDayStoresItsStart)
{
    setDate(QDate(2024, 3, 5).startOfDay());
    makeSidebar();
    InfoDate *date = shownPanel<InfoDate>();
    date->popoverWillShow();
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate(2024, 3, 5));
    // Shown here so that the checks below can tell a pick that leaves the popover open from one
    // that closes it.
    date->popover()->show();
    // The document's own day counts as no change and leaves the popover open; 6 March, picked
    // next, is stored and closes it.
    date->datePickerChanged(QDate(2024, 3, 5));
    EXPECT_EQ(document().date(), QDate(2024, 3, 5).startOfDay());
    EXPECT_TRUE(date->popover()->isVisible());
    date->datePickerChanged(QDate(2024, 3, 6));
    EXPECT_EQ(document().date(), QDate(2024, 3, 6).startOfDay());
    EXPECT_FALSE(date->popover()->isVisible());
}

TEST_F(InfoDateTest, TodayAndTypedDatesGoThroughTheDayDateSetter)
{
    makeSidebar();
    InfoDate *date = shownPanel<InfoDate>();
    date->dateTextField()->doSetToday();
    EXPECT_EQ(document().date(), QDate::currentDate().startOfDay()) << "the start of the day, not now";

    DateTextField *field = date->dateTextField();
    field->setFocus();
    // With the whole text selected, the typed date replaces today's instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, u"2024-03-05"_s);
    // Return ends the editing, and that is when the typed text reaches the document.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(document().date(), QDate(2024, 3, 5).startOfDay());
}

TEST_F(InfoDateTest, LockedDocumentKeepsItsDateAndOpensNoCalendar)
{
    // Dated before it is locked, so that there is a value which the calls below could overwrite.
    setDate(QDate(2024, 3, 5).startOfDay());
    lockDocument();
    makeSidebar();
    InfoDate *date = shownPanel<InfoDate>();
    date->popoverWillShow();
    // The pick and the today shortcut are called directly, past the closed calendar, so each has
    // to respect the lock by itself.
    date->datePickerChanged(QDate(2024, 3, 9));
    date->dateTextField()->doSetToday();
    date->dateTextField()->showPopover();
    EXPECT_EQ(document().date(), QDate(2024, 3, 5).startOfDay());
    EXPECT_FALSE(date->popover()->isVisible());
}

TEST_F(InfoDateTest, ClickIntoTheFieldOpensTheCalendarOnTheDocumentsDay)
{
    setDate(QDate(2024, 3, 5).startOfDay());
    makeSidebar();
    InfoDate *date = shownPanel<InfoDate>();
    // Makes sure that the press, and not a focus held from before, is what opens the calendar.
    ASSERT_FALSE(date->dateTextField()->hasFocus());
    // The event is delivered before pressInto() returns, so the popover can be checked without
    // waiting.
    pressInto(date->dateTextField());
    EXPECT_TRUE(date->popover()->isVisible());
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate(2024, 3, 5));
    // Closed by hand, as no day is picked here that would close it.
    date->popover()->close();
}
