// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimDateExtensions.h"

#include <gtest/gtest.h>

namespace
{

// Exercises date functions that take a calendar and work on the local day of its time zone. Cases
// build instants with local() or utc() and compare them as QDateTime values, which are equal when
// they mean the same instant, so a local value can match one given in UTC. Berlin serves most
// cases and is created once, on first use; other zones come in where midnight, the year or the
// calendar system matters.
const ZqCalendar &berlin()
{
    static const ZqCalendar calendar(QTimeZone("Europe/Berlin"), QStringLiteral("de_DE"));
    return calendar;
}

QDateTime local(int y, int m, int d, int h = 0, int min = 0, const ZqCalendar &calendar = berlin())
{
    // The fields are read as wall clock time in the calendar's zone, so the UTC offset follows
    // from the date: one hour for Berlin in winter, two in summer.
    return QDateTime(QDate(y, m, d), QTime(h, min), calendar.timeZone());
}

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

// Weekdays as the platform counts them.
constexpr int sunday = 1;
// Not the numbering of QDate::dayOfWeek(), where Monday is 1 and Sunday is 7, so values from there
// must not be passed on unchanged.
constexpr int monday = 2;
constexpr int friday = 6;

} // namespace

TEST(NimDateExtensionsTest, DayStartIsLocalMidnight)
{
    EXPECT_EQ(dayStart(local(2024, 3, 5, 15, 30), berlin()), local(2024, 3, 5));
    // 23:30 UTC is already the next day in Berlin.
    EXPECT_EQ(dayStart(utc(2024, 3, 4, 23, 30), berlin()), local(2024, 3, 5));
    // The clocks went from UTC-3 to UTC-2 at midnight that day, so its first moment is 01:00 local
    // time, which is 03:00 UTC.
    const ZqCalendar saoPaulo(QTimeZone("America/Sao_Paulo"), QStringLiteral("pt_BR"));
    EXPECT_EQ(dayStart(utc(2018, 11, 4, 15, 0), saoPaulo), utc(2018, 11, 4, 3, 0)); // 01:00, midnight skipped
    EXPECT_FALSE(dayStart(QDateTime(), berlin()).isValid());
}

TEST(NimDateExtensionsTest, DaysSinceCountsCalendarDays)
{
    // Dates are compared, not elapsed time: two minutes across midnight count as 1, while 23 hours
    // and 59 minutes within one day count as 0.
    EXPECT_EQ(daysSince(local(2024, 3, 6, 0, 1), local(2024, 3, 5, 23, 59), berlin()), 1);
    EXPECT_EQ(daysSince(local(2024, 3, 5, 23, 59), local(2024, 3, 5, 0, 0), berlin()), 0);
    // The sign follows the first date minus the second: 5 - 13 = -8.
    EXPECT_EQ(daysSince(local(2024, 3, 5, 12), local(2024, 3, 13, 12), berlin()), -8);
    // The 23-hour day of the spring change still counts as one.
    EXPECT_EQ(daysSince(local(2024, 4, 1, 0, 30), local(2024, 3, 30, 23, 30), berlin()), 2);
    // An invalid date gives 0, the same result as two times on one day, so callers who care must
    // check validity themselves.
    EXPECT_EQ(daysSince(QDateTime(), local(2024, 3, 5), berlin()), 0);
}

TEST(NimDateExtensionsTest, YearAndMonthAreThoseOfTheLocalDay)
{
    const ZqCalendar kiritimati(QTimeZone("Pacific/Kiritimati"), QStringLiteral("en_US"));
    // At UTC+14 this is 00:30 on 1 January 2025 in Kiritimati, but 11:30 on 31 December 2024 in
    // Berlin.
    const QDateTime instant = utc(2024, 12, 31, 10, 30);
    EXPECT_EQ(yearOfCommonEra(instant, kiritimati), 2025);
    EXPECT_EQ(monthOfYear(instant, kiritimati), 1);
    EXPECT_EQ(yearOfCommonEra(instant, berlin()), 2024);
    EXPECT_EQ(monthOfYear(instant, berlin()), 12);
    // A Buddhist calendar preference changes nothing.
    const ZqCalendar buddhist(QTimeZone("Asia/Bangkok"), QStringLiteral("th_TH@calendar=buddhist"));
    // A Buddhist count of years would give 2567.
    EXPECT_EQ(yearOfCommonEra(instant, buddhist), 2024);
}

TEST(NimDateExtensionsTest, AddsYearsMonthsAndDays)
{
    // The numbers are days, months and years, in that order. A day missing from the target month
    // falls back to its last one: 31 January plus a month is 29 February, and 29 February plus a
    // year is 28 February.
    EXPECT_EQ(dateByAddingDays(local(2024, 1, 31, 9), 0, 1, 0, berlin()), local(2024, 2, 29, 9));
    EXPECT_EQ(dateByAddingDays(local(2024, 2, 29, 9), 0, 0, 1, berlin()), local(2025, 2, 28, 9));
    EXPECT_EQ(dateByAddingDays(local(2024, 5, 15, 9), 1, 0, 0, berlin()), local(2024, 5, 16, 9));
    // Parts may have different signs: a year and two months lead to 15 July 2025, and 20 days back
    // from there is 25 June.
    EXPECT_EQ(dateByAddingDays(local(2024, 5, 15, 9), -20, 2, 1, berlin()), local(2025, 6, 25, 9));
    // Over the spring change a day is 23 hours long and the local time stays.
    const QDateTime next = dateByAddingDays(local(2024, 3, 30, 10), 1, 0, 0, berlin());
    EXPECT_EQ(next, local(2024, 3, 31, 10));
    EXPECT_EQ(local(2024, 3, 30, 10).secsTo(next), 23 * 3600);
    EXPECT_FALSE(dateByAddingDays(QDateTime(), 1, 0, 0, berlin()).isValid());
}

TEST(NimDateExtensionsTest, DateWithYearRefusesDaysThatDoNotExist)
{
    EXPECT_EQ(dateWithYear(2024, 2, 29, berlin()), local(2024, 2, 29));
    // Each triple must be refused rather than rolled over, so 31 April must not turn into 1 May.
    // The list covers days too high for their month, a month of 0 or 13, and a day of 0 or 32.
    for (const auto &[y, m, d] : std::vector<std::tuple<int, int, int>>{{2023, 2, 29},
                                                                        {2024, 4, 31},
                                                                        {2024, 13, 1},
                                                                        {2024, 0, 1},
                                                                        {2024, 1, 0},
                                                                        {2024, 1, 32}}) {
        SCOPED_TRACE(testing::Message() << y << "-" << m << "-" << d);
        EXPECT_FALSE(dateWithYear(y, m, d, berlin()).has_value());
    }
}

TEST(NimDateExtensionsTest, NextWeekDayIncludesTheSameDay)
{
    const QDateTime wednesday = local(2024, 5, 15, 15);
    EXPECT_EQ(nextWeekDay(wednesday, monday, 10, berlin()), local(2024, 5, 20, 10));
    EXPECT_EQ(nextWeekDay(wednesday, friday, 10, berlin()), local(2024, 5, 17, 10));
    // The result can lie before the given time: Friday 15:00 asked for Friday at 10 gives 10:00 of
    // that same day, not a week later.
    EXPECT_EQ(nextWeekDay(local(2024, 5, 17, 15), friday, 10, berlin()), local(2024, 5, 17, 10));
    EXPECT_EQ(nextWeekDay(wednesday, sunday, 0, berlin()), local(2024, 5, 19, 0));
    // Weekdays run from 1 to 7 and hours from 0 to 23; values outside give an invalid date.
    EXPECT_FALSE(nextWeekDay(wednesday, 0, 10, berlin()).isValid());
    EXPECT_FALSE(nextWeekDay(wednesday, 8, 10, berlin()).isValid());
    EXPECT_FALSE(nextWeekDay(wednesday, monday, 24, berlin()).isValid());
    // 02:00 does not exist on the day of the spring change: two hours after its start is 03:00.
    const QDateTime gap = nextWeekDay(local(2024, 3, 31, 12), sunday, 2, berlin());
    EXPECT_EQ(gap, utc(2024, 3, 31, 1, 0));
}

TEST(NimDateExtensionsTest, WorkingDaysOfTheMonthSkipWeekends)
{
    struct Case {
        QDateTime date;
        QDateTime first;
        QDateTime last;
    };

    // Only weekends are skipped, not holidays: 29 March 2024 was Good Friday and still counts as a
    // working day.
    const std::vector<Case> cases = {
        {local(2024, 6, 15, 8), local(2024, 6, 3, 10), local(2024, 6, 28, 10)},  // 1 Sat, 30 Sun
        {local(2024, 3, 31, 23), local(2024, 3, 1, 10), local(2024, 3, 29, 10)}, // 1 Fri, 31 Sun
        {local(2024, 9, 1, 0), local(2024, 9, 2, 10), local(2024, 9, 30, 10)},   // 1 Sun, 30 Mon
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // The date only selects the month. Its own time is replaced by the hour passed in, so
        // 23:00 on 31 March still leads to 10:00.
        EXPECT_EQ(firstWorkingDayInMonthWithHourOfDay(c.date, 10, berlin()), c.first);
        EXPECT_EQ(lastWorkingDayInMonthWithHourOfDay(c.date, 10, berlin()), c.last);
    }
    // The month is the one of the local day: 22:30 UTC on 31 May is 1 June in Berlin.
    EXPECT_EQ(firstWorkingDayInMonthWithHourOfDay(utc(2024, 5, 31, 22, 30), 10, berlin()),
              local(2024, 6, 3, 10));
}

TEST(NimDateExtensionsTest, ReadsDayWordsAndIsoDays)
{
    // Day words keep this time of day and shift only the date, whereas an ISO day means local
    // midnight. That is why `gestern` gives 15:00 and `2024-03-05` gives 00:00.
    const QDateTime now = local(2024, 5, 15, 15);
    // Case and outer spaces do not matter, also for `Ü`. ISO days need two digits for month and
    // day and must exist, so `2024-3-5` and `2024-02-30` give no value.
    const std::vector<std::pair<const char16_t *, std::optional<QDateTime>>> cases = {
        {u"today", now},
        {u" Heute ", now},
        {u"NOW", now},
        {u"gestern", local(2024, 5, 14, 15)},
        {u"Yesterday", local(2024, 5, 14, 15)},
        {u"tomorrow", local(2024, 5, 16, 15)},
        {u"vorgestern", local(2024, 5, 13, 15)},
        {u"\u00dcbermorgen", local(2024, 5, 17, 15)},
        {u"2024-03-05", local(2024, 3, 5)},
        {u"2024-02-30", std::nullopt},
        {u"2024-3-5", std::nullopt},
        {u"2024-03-0x", std::nullopt},
        {u"next week", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(zrDateFromHumanString(text, now, berlin()), expected);
    }
}
