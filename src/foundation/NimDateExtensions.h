// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqCalendar.h"

#include <QDateTime>
#include <QStringView>

#include <optional>

// Calendar arithmetic on instants, in the day-number calendar (Gregorian days in the user's time zone)
// unless a calendar is given. Pure functions, any thread. An invalid date in gives an invalid date (or 0)
// out. Weekdays are counted as the platform does: 1 Sunday, 2 Monday, ..., 6 Friday, 7 Saturday; working
// days are Monday to Friday.

// The first moment of the date's day (midnight, or the first moment after a time-zone change skips it).
QDateTime dayStart(const QDateTime &date, const ZqCalendar &calendar = zqCalendar());

// Calendar days from `since` to `date`: positive when `date` lies on a later day (23:59 to 00:01 of the next
// day is 1). 0 when either date is invalid.
int daysSince(const QDateTime &date, const QDateTime &since, const ZqCalendar &calendar = zqCalendar());

// The Gregorian year (2024) and month (1 to 12) of the date's day.
int yearOfCommonEra(const QDateTime &date, const ZqCalendar &calendar = zqCalendar());
int monthOfYear(const QDateTime &date, const ZqCalendar &calendar = zqCalendar());

// Years, then months, then days added with the local time of day kept; a day beyond the new month's length
// becomes its last day (31 January plus one month is 28 or 29 February).
QDateTime dateByAddingDays(const QDateTime &date,
                           int days,
                           int months,
                           int years,
                           const ZqCalendar &calendar = zqCalendar());

// The start of that day; nullopt when the day does not exist (31 April, month 13): nothing rolls over.
std::optional<QDateTime> dateWithYear(int year,
                                      int month,
                                      int day,
                                      const ZqCalendar &calendar = zqCalendar());

// The first day from the date's day on (that day included) with the weekday, at the full hour; an invalid
// date for a weekday outside 1 to 7 or an hour outside 0 to 23.
QDateTime nextWeekDay(const QDateTime &date,
                      int weekday,
                      int hourOfDay,
                      const ZqCalendar &calendar = zqCalendar());

// The first or last Monday-to-Friday day of the date's month, at the full hour.
QDateTime firstWorkingDayInMonthWithHourOfDay(const QDateTime &date,
                                              int hourOfDay,
                                              const ZqCalendar &calendar = zqCalendar());
QDateTime lastWorkingDayInMonthWithHourOfDay(const QDateTime &date,
                                             int hourOfDay,
                                             const ZqCalendar &calendar = zqCalendar());

// A date named by a word or an ISO day, case and surrounding white space ignored: "today"/"heute"/"now"/
// "jetzt" (now), "yesterday"/"gestern", "tomorrow"/"morgen", "vorgestern", "übermorgen" (now moved by
// whole days), or "2024-03-05" (the start of that day; no rolling over). Anything else gives nullopt.
std::optional<QDateTime> zrDateFromHumanString(QStringView text,
                                               const QDateTime &now = QDateTime::currentDateTime(),
                                               const ZqCalendar &calendar = zqCalendar());
