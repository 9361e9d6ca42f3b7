// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoPayment.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "foundation/NimDateExtensions.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

#include <QPushButton>

// Brings each way of setting the payment date, whether typed, picked or chosen by shortcut, to
// writePaymentDate, which edits the document and closes the popover once the edit is made. An
// invalid date is the value for unpaid, so the callers that mean a real day check or build a valid
// one first. The popover opens through openPaymentPopover, which also prepares the document-date
// button.
InfoPayment::InfoPayment(QObject *parent)
    : ZRInfoDateFieldPanel({"info.payment",
                            "paymentField",
                            "paymentPopover",
                            &DocumentSchema::paymentDate,
                            [this](const QDateTime &date) { writePaymentDate(dayStart(date)); }},
                           parent)
{
}

QWidget *InfoPayment::loadView()
{
    QWidget *panelView = makeDateFieldView();
    dateTextField()->setPlaceholderText(zqLocalized(QStringLiteral("info.notPaid")));
    connect(popover()->addShortcut("info.today", "todayButton"),
            &QPushButton::clicked,
            this,
            &InfoPayment::doSetToday);
    // Kept in a member, unlike the other two shortcuts, because openPaymentPopover switches it on
    // or off.
    m_documentDateButton = popover()->addShortcut("info.documentDate", "documentDateButton");
    connect(m_documentDateButton, &QPushButton::clicked, this, &InfoPayment::doSetDate);
    connect(popover()->addShortcut("info.notPaid", "notPaidButton"),
            &QPushButton::clicked,
            this,
            &InfoPayment::doClearPayment);
    connect(popover(), &ZRDateCalendarPopup::dayPicked, this, &InfoPayment::doCalendarAction);
    dateTextField()->setClickHandler([this] { openPaymentPopover(); });
    return panelView;
}

void InfoPayment::openPaymentPopover()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown || shown->zqIsLocked())
        return;
    // Set at each opening, since the document or its date may differ from the last time.
    m_documentDateButton->setEnabled(shown->date().isValid());
    // Always today: a payment is entered mostly on the day it is made.
    popover()->showBeside(dateTextField(), QDate::currentDate());
}

bool InfoPayment::writePaymentDate(const QDateTime &paid)
{
    const bool written = editDocument(QStringLiteral("Change Payment Date"),
                                      [&](DocumentSchema &shown) { shown.setPaymentDate(paid); });
    // When the edit is not made the popover stays open and the caller gets false.
    if (written)
        popover()->close();
    return written;
}

void InfoPayment::doCalendarAction(QDate picked)
{
    zqLogInfo(QStringLiteral("Action"));
    // An invalid day must stop here: its startOfDay() is an invalid date and time, the same value
    // doClearPayment writes, so it would mark the document unpaid.
    if (picked.isValid())
        writePaymentDate(picked.startOfDay());
}

void InfoPayment::doSetDate()
{
    const std::optional<DocumentSchema> shown = document();
    // The same rule for an undated document: passing its invalid date on would clear an existing
    // payment instead of copying a day.
    if (shown && shown->date().isValid())
        writePaymentDate(shown->date());
}

void InfoPayment::doSetToday()
{
    // The start of the day rather than the current time, so the button stores the same value as
    // picking today in the calendar.
    writePaymentDate(QDate::currentDate().startOfDay());
}

void InfoPayment::doClearPayment()
{
    writePaymentDate(QDateTime());
}
