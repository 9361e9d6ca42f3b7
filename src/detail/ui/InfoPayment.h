// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

#include <QDate>

class DateTextField;
class QPushButton;
class ZRDateCalendarPopup;
class ZqTextBinding;

// The payment panel: the payment date, the document's payment state (a document with one was paid on
// that day), typed into its field or set from the popover a click opens: a calendar, today, the
// document's own date, or not paid.
class InfoPayment : public ZRInfoPanel
{
    Q_OBJECT
public:
    explicit InfoPayment(QObject *parent = nullptr);

    DateTextField *textField() const { return m_textField; }

    ZRDateCalendarPopup *popover() const { return m_popover; }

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
    void refresh() override;
    void commitEditing() override;

private:
    // Writes the payment date of an unlocked document and closes the popover; false when nothing was written.
    bool writePaymentDate(const QDateTime &paid);

    DateTextField *m_textField = nullptr;
    ZRDateCalendarPopup *m_popover = nullptr;
    QPushButton *m_documentDateButton = nullptr;
    ZqTextBinding *m_binding = nullptr;
};
