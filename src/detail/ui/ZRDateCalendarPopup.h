// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;
class QHBoxLayout;
class QPushButton;

// The calendar that opens beside a date field: a month calendar and a row of shortcut buttons, in a
// popup window that closes when the user clicks elsewhere. Owned by the panel's view; main thread.
class ZRDateCalendarPopup : public QFrame
{
    Q_OBJECT
public:
    explicit ZRDateCalendarPopup(QWidget *parent);

    QCalendarWidget *calendar() const { return m_calendar; }

    // A button under the calendar with the text of the key.
    QPushButton *addShortcut(const char *textKey, const char *objectName);

    // Opens at the right edge of the anchor, the calendar on the day.
    void showBeside(QWidget *anchor, QDate day);

Q_SIGNALS:
    // The user chose a day in the calendar (a click, or Return on the selected day).
    void dayPicked(QDate day);

private:
    QCalendarWidget *m_calendar;
    QHBoxLayout *m_shortcuts;
};
