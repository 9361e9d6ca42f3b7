// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoDate.h"

#include "SidebarTestSupport.h"
#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// A press delivered to the field itself, wherever the stack has scrolled it.
void pressInto(QWidget *field)
{
    const QPointF centre = QRectF(field->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress,
                      centre,
                      field->mapToGlobal(centre),
                      Qt::LeftButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(field, &press);
}

class InfoDateTest : public SidebarFixture
{
protected:
    InfoDate *datePanel()
    {
        settle();
        return panel<InfoDate>();
    }

    void setDate(const QDateTime &date)
    {
        DocumentSchema shown = document();
        shown.setDate(date);
        ASSERT_TRUE(moc->save());
    }
};

} // namespace

TEST_F(InfoDateTest, UndatedDocumentStoresAnyPickedDayTodayIncluded)
{
    setDate(QDateTime());
    makeSidebar();
    InfoDate *date = datePanel();
    date->popoverWillShow();
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate::currentDate());
    date->datePickerChanged(QDate::currentDate());
    EXPECT_EQ(document().date(), QDate::currentDate().startOfDay());
}

TEST_F(InfoDateTest, PickingTheDocumentsOwnDayChangesNothingAnotherDayStoresItsStart)
{
    setDate(QDate(2024, 3, 5).startOfDay());
    makeSidebar();
    InfoDate *date = datePanel();
    date->popoverWillShow();
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate(2024, 3, 5));
    date->popover()->show();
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
    InfoDate *date = datePanel();
    date->dateTextField()->doSetToday();
    EXPECT_EQ(document().date(), QDate::currentDate().startOfDay()) << "the start of the day, not now";

    DateTextField *field = date->dateTextField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u"2024-03-05"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(document().date(), QDate(2024, 3, 5).startOfDay());
}

TEST_F(InfoDateTest, LockedDocumentKeepsItsDateAndOpensNoCalendar)
{
    setDate(QDate(2024, 3, 5).startOfDay());
    lockDocument();
    makeSidebar();
    InfoDate *date = datePanel();
    date->popoverWillShow();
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
    InfoDate *date = datePanel();
    ASSERT_FALSE(date->dateTextField()->hasFocus());
    pressInto(date->dateTextField());
    EXPECT_TRUE(date->popover()->isVisible());
    EXPECT_EQ(date->popover()->calendar()->selectedDate(), QDate(2024, 3, 5));
    date->popover()->close();
}
