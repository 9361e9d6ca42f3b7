// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRInstallHelpers.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqUserNotifications.h"

using namespace Qt::StringLiterals;

namespace
{

QDateTime atHour(const QDate &day, int hour)
{
    return QDateTime(day, QTime(hour, 0));
}

QDateTime firstOfMonth(const QDateTime &date)
{
    return QDateTime(QDate(date.date().year(), date.date().month(), 1), QTime(0, 0));
}

bool isWorkingDay(const QDate &day)
{
    return day.dayOfWeek() <= 5;
}

// Weekdays are numbered 1 (Sunday) to 7 (Saturday); 2 is Monday and 6 Friday. The day of the date
// itself counts when it is that weekday.
QDateTime nextWeekDay(const QDateTime &date, int weekday, int hour)
{
    const int isoWeekday = weekday == 1 ? 7 : weekday - 1;
    QDate day = date.date();
    while (day.dayOfWeek() != isoWeekday)
        day = day.addDays(1);
    return atHour(day, hour);
}

QDateTime firstWorkingDayInMonth(const QDateTime &date, int hour)
{
    QDate day(date.date().year(), date.date().month(), 1);
    while (!isWorkingDay(day))
        day = day.addDays(1);
    return atHour(day, hour);
}

QDateTime lastWorkingDayInMonth(const QDateTime &date, int hour)
{
    QDate day(date.date().year(), date.date().month(), date.date().daysInMonth());
    while (!isWorkingDay(day))
        day = day.addDays(-1);
    return atHour(day, hour);
}

} // namespace

QList<QDateTime> ZRInstallHelpers::reminderDates(const QDateTime &now, int period, int endOf)
{
    const int months = period == 2 ? 3 : period;
    QDateTime start = now.addDays(1);
    if (endOf == 0 && months > 0)
        start = firstOfMonth(start).addMonths(months);
    QList<QDateTime> dates;
    for (int i = 0; i < reminderCount; ++i) {
        if (months <= 0) {
            const QDateTime reminder = nextWeekDay(start, endOf == 0 ? 2 : 6, 10);
            dates.append(reminder);
            start = reminder.addDays(1);
        } else {
            const int month = start.date().month();
            const QDateTime anchor(QDate(start.date().year(), month - ((month - 1) % months), 1),
                                   QTime(0, 0));
            if (endOf == 0)
                dates.append(firstWorkingDayInMonth(anchor, 10));
            else
                dates.append(lastWorkingDayInMonth(anchor.addMonths(months).addDays(-1), 10));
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
    QDateTime minute = date;
    minute.setTime(QTime(date.time().hour(), date.time().minute()));
    scheduler.add(reminderIdentifier(minute), content, minute);
}

void ZRInstallHelpers::installReminders(ZqReminderScheduler &scheduler,
                                        const ReminderDefaults &defaults,
                                        const QDateTime &now)
{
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
