// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoDateFieldPanel.h"

// The document date panel: the date field, and the calendar that a click into it opens. Every date it
// writes goes through the document's day-date setter, which stores the start of the day and starts the
// exchange-rate update of a foreign-currency document.
class InfoDate : public ZRInfoDateFieldPanel
{
    Q_OBJECT
public:
    explicit InfoDate(QObject *parent = nullptr);

    // The calendar opens: it shows the document's date, else today, and remembers the date it showed.
    void popoverWillShow();

    // A day picked in the calendar: stored as the start of that day and the calendar closes, unless it is
    // the document's own day. An undated document takes any day, today included.
    void datePickerChanged(QDate picked);

    void setValueHighlight(const QString &name, const QColor &colour) override;

protected:
    QWidget *loadView() override;

private:
    void writeDay(const QDateTime &day);

    QDateTime m_originalDate;
};
