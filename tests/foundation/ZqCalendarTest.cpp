// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqCalendar.h"

#include "foundation/ZqDateFormatter.h"

#include <gtest/gtest.h>

namespace
{

// Checks the conversion between instants and day numbers of the form year * 10000 + month * 100 +
// day, so 5 March 2024 is 20240305. A calendar carries a time zone, which decides the day an
// instant falls on, and a locale, which sets the week rules but leaves day numbers Gregorian. A
// table of cases covers the way from instant to number, and later tests cover the way back. The
// helper here throws for an unknown zone, so missing zone data shows as an error and not as a
// wrong day.
QTimeZone zone(const char *id)
{
    const QTimeZone z(id);
    if (!z.isValid())
        throw std::invalid_argument(std::string("unknown time zone in the test: ") + id);
    return z;
}

QDateTime utc(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

struct DayCase {
    const char *name;
    QDateTime instant;
    // Kept as a name and turned into a zone inside the test, so that an unknown zone throws there
    // and not while the cases are being set up.
    const char *zoneId;
    std::int64_t expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DayCase. Without it a failure would print the bytes of the struct.
void PrintTo(const DayCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZqDateIntTest : public testing::TestWithParam<DayCase>
{
};

} // namespace

TEST_P(ZqDateIntTest, GivesTheLocalGregorianDay)
{
    const DayCase &c = GetParam();
    const ZqCalendar calendar(zone(c.zoneId), QStringLiteral("en_US"));
    EXPECT_EQ(zqDateInt(c.instant, calendar), c.expected);
}

// In winter Berlin is one hour ahead, so 23:00:30 UTC on 4 March is 00:00:30 on the 5th there.
// Etc/GMT+12 has its sign reversed by POSIX custom and lies behind UTC: 10:30 on the 4th is 22:30
// on the 3rd. From 01:00 UTC on 31 March Berlin is two hours ahead, so 22:00 UTC is already
// midnight of 1 April. The case names become part of the test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZqDateIntTest,
    testing::Values(
        DayCase{"PlainDay", utc(2024, 3, 5, 12, 0), "Europe/Berlin", 20240305},
        DayCase{"EndOfCentury", utc(1999, 12, 31, 12, 0), "UTC", 19991231},
        DayCase{"JustAfterLocalMidnight", utc(2024, 3, 4, 23, 0, 30), "Europe/Berlin", 20240305},
        DayCase{"SameInstantInUtc", utc(2024, 3, 4, 23, 0, 30), "UTC", 20240304},
        DayCase{"UtcPlus14AlreadyTomorrow", utc(2024, 3, 4, 10, 30), "Pacific/Kiritimati", 20240305},
        DayCase{"UtcMinus12StillYesterday", utc(2024, 3, 4, 10, 30), "Etc/GMT+12", 20240303},
        DayCase{"UtcPlus14NewYear", utc(2024, 12, 31, 10, 0), "Pacific/Kiritimati", 20250101},
        DayCase{"UtcMinus12OldYear", utc(2025, 1, 1, 11, 59), "Etc/GMT+12", 20241231},
        DayCase{"BeforeSpringForward", utc(2024, 3, 30, 23, 30), "Europe/Berlin", 20240331},
        DayCase{"AfterSpringForward", utc(2024, 3, 31, 21, 59), "Europe/Berlin", 20240331},
        DayCase{"MidnightAfterSpringForward", utc(2024, 3, 31, 22, 0), "Europe/Berlin", 20240401},
        DayCase{"InRepeatedHourOfFallBack", utc(2024, 10, 27, 0, 30), "Europe/Berlin", 20241027},
        DayCase{"SkippedMidnight", utc(2018, 11, 4, 3, 0), "America/Sao_Paulo", 20181104}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZqCalendarTest, InvalidDateGivesZero)
{
    // Zero cannot be mistaken for a day, since zqDateFromInt refuses it.
    EXPECT_EQ(zqDateInt(QDateTime(), ZqCalendar(QTimeZone::utc(), QStringLiteral("en_US"))), 0);
    EXPECT_EQ(zqDateInt(QDateTime()), 0);
}

TEST(ZqCalendarTest, NonGregorianPreferredCalendarStillGivesGregorianDays)
{
    const QDateTime instant = utc(2024, 3, 5, 12, 0);
    // The expected years follow from 2024: the Buddhist count is 543 ahead, giving 2567, and the
    // Japanese era that began in 2019 is in its year 6.
    for (const auto &[locale, identifier, year] : std::vector<std::tuple<QString, QString, QString>>{
             {QStringLiteral("th_TH@calendar=buddhist"), QStringLiteral("buddhist"), QStringLiteral("2567")},
             {QStringLiteral("ja_JP@calendar=japanese"), QStringLiteral("japanese"), QStringLiteral("6")}}) {
        SCOPED_TRACE(locale.toStdString());
        const ZqCalendar calendar(zone("Asia/Bangkok"), locale);
        EXPECT_EQ(calendar.identifier(), identifier);
        EXPECT_EQ(zqDateInt(instant, calendar), 20240305);
        // The preferred calendar is really in effect for display: its year differs.
        EXPECT_EQ(ZqDateFormatter(QStringLiteral("y"), locale, calendar.timeZone()).format(instant), year);
        // On the way back the number is read as a Gregorian year too, not as the year 2024 of the
        // preferred calendar.
        EXPECT_EQ(zqDateFromInt(20240305, calendar)->toTimeZone(calendar.timeZone()).date(),
                  QDate(2024, 3, 5));
    }
}

TEST(ZqCalendarTest, CarriesTheLocalesFirstWeekday)
{
    // Weekdays are counted from Sunday as 1, so a week that starts on Monday gives 2.
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("en_US")).firstWeekday(), 1);
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("de_DE")).firstWeekday(), 2);
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("de_DE")).identifier(),
              QStringLiteral("gregorian"));
}

TEST(ZqCalendarTest, WeekOfYearFollowsTheLocalesWeekRules)
{
    // 1 January 2027 is a Friday: the US count it in week 1, ISO (Germany) in week 53 of 2026.
    const QDateTime newYear(QDate(2027, 1, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("en_US")).weekOfYear(newYear), 1);
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("de_DE")).weekOfYear(newYear), 53);
    // Three days after that Friday comes Monday 4 January, the first day of ISO week 1. An invalid
    // date gives 0, a number no week has.
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("de_DE")).weekOfYear(newYear.addDays(3)), 1);
    EXPECT_EQ(ZqCalendar(QTimeZone::utc(), QStringLiteral("de_DE")).weekOfYear(QDateTime()), 0);
}

TEST(ZqCalendarTest, DayNumberTurnsBackIntoTheStartOfItsDay)
{
    const ZqCalendar kiritimati(zone("Pacific/Kiritimati"), QStringLiteral("en_US"));
    const std::optional<QDateTime> start = zqDateFromInt(20240305, kiritimati);
    ASSERT_TRUE(start.has_value());
    // Kiritimati is 14 hours ahead of UTC, so midnight of 5 March there is 10:00 UTC on the 4th.
    EXPECT_EQ(start->toUTC(), utc(2024, 3, 4, 10, 0));
    EXPECT_EQ(zqDateInt(*start, kiritimati), 20240305);
    // One millisecond earlier belongs to the day before, which proves that `start` is the very
    // first moment of its day.
    EXPECT_EQ(zqDateInt(start->addMSecs(-1), kiritimati), 20240304);

    // Where the clocks skip midnight, the day starts at the first moment that exists.
    const ZqCalendar saoPaulo(zone("America/Sao_Paulo"), QStringLiteral("pt_BR"));
    const std::optional<QDateTime> skipped = zqDateFromInt(20181104, saoPaulo);
    ASSERT_TRUE(skipped.has_value());
    // The clocks went from 00:00 straight to 01:00 as the offset changed from -3 to -2 hours. The
    // first local time is 01:00, which is 03:00 UTC.
    EXPECT_EQ(skipped->toUTC(), utc(2018, 11, 4, 3, 0));

    // The refused numbers include 30 February, month 13 and day 0. The last one splits into month
    // 90 and day 12, and it does not fit into 32 bits, so narrowing it before the check could turn
    // it into some other number.
    for (const std::int64_t invalid : {std::int64_t{0},
                                       std::int64_t{-20240305},
                                       std::int64_t{20240230},
                                       std::int64_t{20241301},
                                       std::int64_t{20240100},
                                       std::int64_t{123456789012}}) {
        SCOPED_TRACE(invalid);
        EXPECT_FALSE(zqDateFromInt(invalid, kiritimati).has_value());
    }
}

TEST(ZqCalendarTest, FixedOffsetZonesWork)
{
    // A zone made from an offset has no place name to look up. 10:30 UTC plus 14 hours is 00:30 on
    // the next day, in the calendar as well as in the formatter.
    const ZqCalendar plus14(QTimeZone(14 * 3600), QStringLiteral("en_US"));
    EXPECT_EQ(zqDateInt(utc(2024, 3, 4, 10, 30), plus14), 20240305);
    EXPECT_EQ(ZqDateFormatter(QStringLiteral("HH:mm"), QStringLiteral("en_US"), QTimeZone(14 * 3600))
                  .format(utc(2024, 3, 4, 10, 30)),
              QStringLiteral("00:30"));
}

TEST(ZqCalendarTest, SharedCalendarIsMadeOnce)
{
    // The addresses are compared, since two equal but separate calendars would not show that the
    // object is shared.
    EXPECT_EQ(&zqCalendar(), &zqCalendar());
    EXPECT_TRUE(zqCalendar().timeZone().isValid());
}

TEST(ZqCalendarTest, DayNumbersComeBackFromTheirDates)
{
    // 20240229 exists because 2024 is a leap year. 10101 is 1 January of year 1, where the year
    // takes up a single digit.
    for (const std::int64_t dayNumber : {20240305LL, 19991231LL, 20240229LL, 10101LL}) {
        SCOPED_TRACE(dayNumber);
        const std::optional<QDateTime> date = dateFromDays(dayNumber);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(days(*date), dayNumber);
        // Both calls leave out the calendar, so days() and the default of zqDateInt() have to
        // agree on the zone.
        EXPECT_EQ(days(*date), zqDateInt(*date));
    }
    EXPECT_FALSE(dateFromDays(20240230).has_value());
    EXPECT_FALSE(dateFromDays(0).has_value());
}
