// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>

class ZqReminderScheduler;

// The filing reminders installed at start: a series of six notifications at 10:00 on the days the
// user's reminder settings name. Main thread.
class ZRInstallHelpers
{
public:
    // The user's reminder defaults ("ReminderActive", "ReminderPeriod", "ReminderEndOf").
    struct ReminderDefaults {
        bool active = false;
        int period = 1; // 0 or less weekly, 2 quarterly, any other n every n months
        int endOf = 0;  // 0 at the beginning of each period, else at its end
    };

    static constexpr int reminderCount = 6;
    static constexpr const char *reminderCategory = "DORVANE_REMINDER";
    static constexpr const char *beginAction = "BEGIN_ACTION";

    // The reminder moments that follow now for the given period and end-of choice.
    static QList<QDateTime> reminderDates(const QDateTime &now, int period, int endOf);

    // Withdraws every earlier reminder, registers the reminder category and, when active, schedules
    // the next six reminders.
    static void installReminders(ZqReminderScheduler &scheduler,
                                 const ReminderDefaults &defaults,
                                 const QDateTime &now = QDateTime::currentDateTime());
    // One reminder for the minute of the date; a reminder for the same moment replaces it.
    static void addReminderWithDate(ZqReminderScheduler &scheduler, const QDateTime &date);

    static QString reminderIdentifier(const QDateTime &date);

    ZRInstallHelpers() = delete;
};
