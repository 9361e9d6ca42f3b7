// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoPayment.h"

#include "DatePanelTestSupport.h"
#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

using InfoPaymentTest = DatePanelFixture;

TEST_F(InfoPaymentTest, PopoverOpensOnTodayWithTheDocumentDateShortcutOnlyForADatedDocument)
{
    setDate(QDateTime());
    makeSidebar();
    InfoPayment *payment = shownPanel<InfoPayment>();
    ASSERT_TRUE(payment);
    ASSERT_FALSE(payment->dateTextField()->hasFocus());
    pressInto(payment->dateTextField());
    ASSERT_TRUE(payment->popover()->isVisible());
    // The payment popover starts on today, as the document has no payment date yet.
    EXPECT_EQ(payment->popover()->calendar()->selectedDate(), QDate::currentDate());
    // Without a document date the shortcut has nothing to copy.
    EXPECT_FALSE(payment->documentDateButton()->isEnabled());
    payment->popover()->close();

    setDate(QDateTime(QDate(2024, 5, 3), QTime(14, 0)));
    // Lets the panel take in the new date before the popover opens again; the button's state is
    // read after that.
    settle();
    payment->openPaymentPopover();
    EXPECT_TRUE(payment->documentDateButton()->isEnabled());
    payment->popover()->close();
}

TEST_F(InfoPaymentTest, ShortcutsAndCalendarStoreThePaymentDate)
{
    setDate(QDateTime(QDate(2024, 5, 3), QTime(14, 0)));
    makeSidebar();
    InfoPayment *payment = shownPanel<InfoPayment>();
    payment->openPaymentPopover();
    payment->documentDateButton()->click();
    // The shortcut copies the document's date with its time, 14:00, whereas today and a calendar
    // day are stored as the start of the day.
    EXPECT_EQ(document().paymentDate(), QDateTime(QDate(2024, 5, 3), QTime(14, 0)));
    EXPECT_FALSE(payment->popover()->isVisible());

    payment->doSetToday();
    EXPECT_EQ(document().paymentDate(), QDate::currentDate().startOfDay());

    payment->doCalendarAction(QDate(2024, 5, 10));
    EXPECT_EQ(document().paymentDate(), QDate(2024, 5, 10).startOfDay());

    payment->doClearPayment();
    // An unset payment date reads as an invalid QDateTime.
    EXPECT_FALSE(document().paymentDate().isValid());
}

TEST_F(InfoPaymentTest, LockedDocumentKeepsItsPaymentDateAndOpensNoPopover)
{
    setDate(QDateTime(QDate(2024, 5, 3), QTime(14, 0)));
    DocumentSchema shown = document();
    // One day after the document's date, so that each action below would leave a value of its own
    // if it got through: 3 May for doSetDate(), today, 10 May, or no date at all.
    shown.setPaymentDate(QDate(2024, 5, 4).startOfDay());
    ASSERT_TRUE(moc->save());
    lockDocument();
    makeSidebar();
    InfoPayment *payment = shownPanel<InfoPayment>();
    payment->openPaymentPopover();
    EXPECT_FALSE(payment->popover()->isVisible());
    // The popover stays shut, so the actions behind its controls are called directly: each must
    // refuse on its own.
    payment->doSetDate();
    payment->doSetToday();
    payment->doCalendarAction(QDate(2024, 5, 10));
    payment->doClearPayment();
    EXPECT_EQ(document().paymentDate(), QDate(2024, 5, 4).startOfDay());
}
