// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRInstallHelpers.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqUserNotifications.h"

using namespace Qt::StringLiterals;

namespace
{

// Midnight, local time, on the first day of the date's month.
QDateTime firstOfMonth(const QDateTime &date)
{
    return QDateTime(QDate(date.date().year(), date.date().month(), 1), QTime(0, 0));
}

} // namespace

QList<QDateTime> ZRInstallHelpers::reminderDates(const QDateTime &now, int period, int endOf)
{
    // Only 2 is translated, to three months; a period of 3 therefore gives the same series.
    const int months = period == 2 ? 3 : period;
    QDateTime start = now.addDays(1);
    // Reminders at the beginning of a period skip the period that is already running. On 15 May
    // with period 2, start becomes 1 August, which the loop below brings back to the quarter's
    // first day, 1 July.
    if (endOf == 0 && months > 0)
        start = firstOfMonth(start).addMonths(months);
    QList<QDateTime> dates;
    for (int i = 0; i < reminderCount; ++i) {
        if (months <= 0) {
            const QDateTime reminder = nextWeekDay(start, endOf == 0 ? 2 : 6, 10);
            dates.append(reminder);
            // Moves past the day just found, so that the next search does not meet it again.
            start = reminder.addDays(1);
        } else {
            const int month = start.date().month();
            // Rounds the month down to the start of its period, counted from January: with three
            // months, August gives 8 - (7 % 3) = 7, so July.
            const QDateTime anchor(QDate(start.date().year(), month - ((month - 1) % months), 1),
                                   QTime(0, 0));
            if (endOf == 0)
                dates.append(firstWorkingDayInMonthWithHourOfDay(anchor, 10));
            else
                dates.append(lastWorkingDayInMonthWithHourOfDay(anchor.addMonths(months).addDays(-1), 10));
            // Steps from the anchor and not from the reminder, so the series stays on period
            // boundaries however far a working day lies from them. The end-of choice uses the same
            // sum less one day: 1 July leads to 30 September.
            start = anchor.addMonths(months);
        }
    }
    return dates;
}

QString ZRInstallHelpers::reminderIdentifier(const QDateTime &date)
{
    return u"dorvane-reminder-%1"_s.arg(date.toSecsSinceEpoch());
}

void ZRInstallHelpers::addReminderWithDate(ZqReminderScheduler &scheduler, const QDateTime &date)
{
    ZqNotificationContent content;
    content.title = zqLocalized(u"Dorvane"_s);
    content.subtitle = zqLocalized(u"Are there receipts to be filed?"_s);
    content.userInfo = {{u"reminder"_s, true}};
    content.categoryIdentifier = QString::fromLatin1(reminderCategory);
    // The seconds are dropped before the identifier is built from the date, so 10:00:05 and
    // 10:00:40 share one identifier.
    QDateTime minute = date;
    minute.setTime(QTime(date.time().hour(), date.time().minute()));
    scheduler.add(reminderIdentifier(minute), content, minute);
}

void ZRInstallHelpers::installReminders(ZqReminderScheduler &scheduler,
                                        const ReminderDefaults &defaults,
                                        const QDateTime &now)
{
    // Clearing comes before the check of the active flag, so that switching reminders off also
    // withdraws those already scheduled, and before the loop, which would otherwise lose its new
    // entries.
    scheduler.removeAllDelivered();
    scheduler.removeAllPending();
    scheduler.setCategories({{QString::fromLatin1(reminderCategory),
                              {{QString::fromLatin1(beginAction), zqLocalized(u"Do Begin"_s), true}}}});
    if (!defaults.active)
        return;
    const QList<QDateTime> dates = reminderDates(now, defaults.period, defaults.endOf);
    for (const QDateTime &date : dates)
        addReminderWithDate(scheduler, date);
}
