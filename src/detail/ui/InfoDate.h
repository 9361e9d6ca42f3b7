// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

#include <QDateTime>

class DateTextField;
class ZRDateCalendarPopup;
class ZqTextBinding;

// The document date panel: the date field, and the calendar that a click into it opens. Every date it
// writes goes through the document's day-date setter, which stores the start of the day and starts the
// exchange-rate update of a foreign-currency document.
class InfoDate : public ZRInfoPanel
{
    Q_OBJECT
public:
    explicit InfoDate(QObject *parent = nullptr);

    DateTextField *dateTextField() const { return m_dateTextField; }

    ZRDateCalendarPopup *popover() const { return m_popover; }

    // The calendar opens: it shows the document's date, else today, and remembers the date it showed.
    void popoverWillShow();

    // A day picked in the calendar: stored as the start of that day and the calendar closes, unless it is
    // the document's own day. An undated document takes any day, today included.
    void datePickerChanged(QDate picked);

    void setValueHighlight(const QString &name, const QColor &colour) override;

protected:
    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;

private:
    void writeDay(const QDateTime &day);

    DateTextField *m_dateTextField = nullptr;
    ZRDateCalendarPopup *m_popover = nullptr;
    ZqTextBinding *m_binding = nullptr;
    QDateTime m_originalDate;
};
