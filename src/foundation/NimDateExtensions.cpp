// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimDateExtensions.h"

#include <QTime>

#include <array>
#include <utility>

namespace
{

// The platform's weekday (1 Sunday ... 7 Saturday) of a day.
int platformWeekday(QDate day)
{
    // Qt counts Monday 1 to Sunday 7. The remainder turns Sunday into 0 before the shift: Sunday 7
    // gives 1, Friday 5 gives 6.
    return day.dayOfWeek() % 7 + 1;
}

bool isWorkingDay(QDate day)
{
    // Uses Qt's own count, where 6 and 7 are the weekend, not platformWeekday(). Public holidays
    // count as working days.
    return day.dayOfWeek() <= 5;
}

QDateTime atHour(QDate day, int hourOfDay, const ZqCalendar &calendar)
{
    if (!day.isValid() || hourOfDay < 0 || hourOfDay > 23)
        return {};
    const QDateTime exact(day, QTime(hourOfDay, 0), calendar.timeZone());
    // Qt may answer a skipped hour with a valid but shifted time, so validity alone is not enough
    // and day and hour are compared too. Where clocks jump from 02:00 to 03:00, hour 2 falls
    // through to the day's start plus 7200 seconds, which reads 03:00.
    if (exact.isValid() && exact.date() == day && exact.time() == QTime(hourOfDay, 0))
        return exact;
    // The hour does not exist that day (clocks jump over it): the same span after the day's start.
    return calendar.startOfDay(day).addSecs(static_cast<qint64>(hourOfDay) * 3600);
}

} // namespace

QDateTime dayStart(const QDateTime &date, const ZqCalendar &calendar)
{
    if (!date.isValid())
        return {};
    return calendar.startOfDay(calendar.localDate(date));
}

int daysSince(const QDateTime &date, const QDateTime &since, const ZqCalendar &calendar)
{
    if (!date.isValid() || !since.isValid())
        return 0;
    // daysTo() counts from the object it is called on, so swapping the two dates would flip the
    // sign.
    return static_cast<int>(calendar.localDate(since).daysTo(calendar.localDate(date)));
}

int yearOfCommonEra(const QDateTime &date, const ZqCalendar &calendar)
{
    return date.isValid() ? calendar.localDate(date).year() : 0;
}

int monthOfYear(const QDateTime &date, const ZqCalendar &calendar)
{
    return date.isValid() ? calendar.localDate(date).month() : 0;
}

QDateTime dateByAddingDays(const QDateTime &date, int days, int months, int years, const ZqCalendar &calendar)
{
    // The order of the steps changes the result: 30 January 2024 plus one month and one day goes
    // to 29 February and then 1 March, while adding the day first would end on 29 February.
    if (!date.isValid())
        return {};
    // In the calendar's zone, so that whole days keep the local time of day across daylight-saving changes.
    return date.toTimeZone(calendar.timeZone()).addYears(years).addMonths(months).addDays(days);
}

std::optional<QDateTime> dateWithYear(int year, int month, int day, const ZqCalendar &calendar)
{
    // Checked first so that 30 February is refused here and never reaches the calendar as an
    // invalid day.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(QDate(year, month, day));
    if (!start.isValid())
        return std::nullopt;
    return start;
}

QDateTime nextWeekDay(const QDateTime &date, int weekday, int hourOfDay, const ZqCalendar &calendar)
{
    // The weekday range also guards the loop below, which would never end for a weekday that no
    // day has.
    if (!date.isValid() || weekday < 1 || weekday > 7)
        return {};
    QDate day = calendar.localDate(date);
    // Takes at most six steps; from a Wednesday (4) to Monday (2) it takes five. The time of day
    // plays no part: on a Monday at 15:00, asking for Monday at 9 gives 09:00 of that same day,
    // which is before the date passed in.
    while (platformWeekday(day) != weekday)
        day = day.addDays(1);
    return atHour(day, hourOfDay, calendar);
}

QDateTime firstWorkingDayInMonthWithHourOfDay(const QDateTime &date,
                                              int hourOfDay,
                                              const ZqCalendar &calendar)
{
    if (!date.isValid())
        return {};
    const QDate local = calendar.localDate(date);
    QDate day(local.year(), local.month(), 1);
    // At most two steps, so it cannot leave the month: 1 June 2024 is a Saturday and leads to
    // Monday, 3 June.
    while (!isWorkingDay(day))
        day = day.addDays(1);
    return atHour(day, hourOfDay, calendar);
}

QDateTime lastWorkingDayInMonthWithHourOfDay(const QDateTime &date, int hourOfDay, const ZqCalendar &calendar)
{
    if (!date.isValid())
        return {};
    const QDate local = calendar.localDate(date);
    QDate day(local.year(), local.month(), local.daysInMonth());
    // The same walk backwards: 30 June 2024 is a Sunday and leads to Friday, 28 June.
    while (!isWorkingDay(day))
        day = day.addDays(-1);
    return atHour(day, hourOfDay, calendar);
}

std::optional<QDateTime> zrDateFromHumanString(QStringView text,
                                               const QDateTime &now,
                                               const ZqCalendar &calendar)
{
    const QString word = text.trimmed().toString().toLower();
    if (word.isEmpty() || !now.isValid())
        return std::nullopt;
    // Names must be in lower case, because the input is lowered before it is compared. The whole
    // text has to match, so "tomorrow evening" is not recognised.
    static const std::array<std::pair<const char16_t *, int>, 12> words = {{
        {u"now", 0},
        {u"today", 0},
        {u"yesterday", -1},
        {u"tomorrow", 1},
        {u"jetzt", 0},
        {u"heute", 0},
        {u"gestern", -1},
        {u"morgen", 1},
        {u"vorgestern", -2},
        {u"\u00fcbermorgen", 2},
        {u"day before yesterday", -2},
        {u"day after tomorrow", 2},
    }};
    // Words keep the time of day of `now`: at 15:30, "tomorrow" means 15:30 on the next day,
    // whereas an ISO day gives the day's start.
    for (const auto &[name, days] : words) {
        if (word == QStringView(name))
            return dateByAddingDays(now, days, 0, 0, calendar);
    }
    // An ISO day, exactly "yyyy-MM-dd".
    if (word.size() == 10 && word[4] == u'-' && word[7] == u'-') {
        bool okYear = false;
        bool okMonth = false;
        bool okDay = false;
        const int year = QStringView(word).mid(0, 4).toInt(&okYear);
        const int month = QStringView(word).mid(5, 2).toInt(&okMonth);
        const int day = QStringView(word).mid(8, 2).toInt(&okDay);
        // toInt() alone is too lenient because it accepts a sign: "+123-01-01" would pass as the
        // year 123. The positions checked are all but the two dashes at 4 and 7.
        const auto allDigits = [&] {
            for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
                if (word[i] < u'0' || word[i] > u'9')
                    return false;
            }
            return true;
        };
        if (okYear && okMonth && okDay && allDigits())
            return dateWithYear(year, month, day, calendar);
    }
    return std::nullopt;
}
