// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoDateFieldPanel.h"

#include <QDate>

class QPushButton;

// The payment panel: the payment date, the document's payment state (a document with one was paid on
// that day), typed into its field or set from the popover a click opens: a calendar, today, the
// document's own date, or not paid.
class InfoPayment : public ZRInfoDateFieldPanel
{
    Q_OBJECT
public:
    explicit InfoPayment(QObject *parent = nullptr);

    QPushButton *documentDateButton() const { return m_documentDateButton; }

    // A click into the field of an unlocked document: the calendar on today, the document-date shortcut
    // enabled when the document has a date.
    void openPaymentPopover();

    // The day picked in the calendar becomes the payment date (its start).
    void doCalendarAction(QDate picked);
    // The document's own date, its time included, becomes the payment date.
    void doSetDate();
    // The start of today becomes the payment date.
    void doSetToday();
    // The document becomes unpaid.
    void doClearPayment();

protected:
    QWidget *loadView() override;

private:
    // Writes the payment date of an unlocked document and closes the popover; false when nothing was written.
    bool writePaymentDate(const QDateTime &paid);

    QPushButton *m_documentDateButton = nullptr;
};
