// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRInstallHelpers.h"

#include "foundation/ui/ZqUserNotifications.h"

#include <gtest/gtest.h>

namespace
{

// Checks the dates computed for a reminder series and how those reminders are put into a
// scheduler. The parameterised test feeds each row to the date function and compares the six
// resulting days as one joined string. The later tests give a scheduler a silent sender and a
// fixed clock, then look at the identifiers it holds as pending. Installing clears what was there
// before, and the identifier is derived from the minute, so equal minutes share one entry.
struct DateCase {
    const char *name;
    const char *today;
    // The rows use 1 for monthly, 2 for quarterly and 12 for yearly series; 0 and -1 both give
    // weekly ones.
    int period;
    // 0 asks for the beginning of each period and 1 for its end. For weeks that means Monday or
    // Friday.
    int endOf;
    const char *expected; // six days, each at 10:00
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages,
// which would otherwise show the raw bytes of the struct. It has to stay in the same namespace as
// DateCase.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRInstallHelpersDatesTest : public testing::TestWithParam<DateCase>
{
};

class NullSender : public ZqNotificationSender
{
public:
    // Shows nothing, but still answers through the callback before returning, so a caller waiting
    // for the id of the notification gets one. Each notification receives the same id, 1.
    void show(const ZqNotificationContent &,
              const QList<ZqNotificationAction> &,
              std::function<void(quint32)> onShown) override
    {
        onShown(1);
    }

    void close(quint32) override {}
};

} // namespace

TEST_P(ZRInstallHelpersDatesTest, ReproducesTheReminderSeries)
{
    const DateCase &c = GetParam();
    // Half past twelve lies after the 10:00 reminder time, so a reminder due on the current day is
    // already past. This is why the weekly end series from Friday 2026-05-15 starts on 2026-05-22.
    const QDateTime now(QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate), QTime(12, 30));
    QStringList days;
    for (const QDateTime &date : ZRInstallHelpers::reminderDates(now, c.period, c.endOf)) {
        EXPECT_EQ(date.time(), QTime(10, 0));
        days << date.date().toString(Qt::ISODate);
    }
    // Joining the days makes one comparison cover their number, their order and their values.
    EXPECT_EQ(days.join(u','), QString::fromLatin1(c.expected));
}

// Days on a weekend move to a working day within the period: beginnings go forward, as Saturday
// 2026-08-01 becomes Monday 2026-08-03, and ends go back, as Sunday 2026-05-31 becomes Friday
// 2026-05-29. Public holidays are not skipped, so 2027-01-01 stays. On the last day of a period
// the series passes over the end that is today and the beginning that is tomorrow: from 2026-03-31
// the monthly rows start on 2026-04-30 and 2026-05-01.
INSTANTIATE_TEST_SUITE_P(
    Periods,
    ZRInstallHelpersDatesTest,
    testing::Values(DateCase{"MonthlyBeginning",
                             "2026-05-15",
                             1,
                             0,
                             "2026-06-01,2026-07-01,2026-08-03,2026-09-01,2026-10-01,2026-11-02"},
                    DateCase{"MonthlyEnd",
                             "2026-05-15",
                             1,
                             1,
                             "2026-05-29,2026-06-30,2026-07-31,2026-08-31,2026-09-30,2026-10-30"},
                    DateCase{"QuarterlyBeginning",
                             "2026-05-15",
                             2,
                             0,
                             "2026-07-01,2026-10-01,2027-01-01,2027-04-01,2027-07-01,2027-10-01"},
                    DateCase{"QuarterlyEnd",
                             "2026-05-15",
                             2,
                             1,
                             "2026-06-30,2026-09-30,2026-12-31,2027-03-31,2027-06-30,2027-09-30"},
                    DateCase{"YearlyBeginning",
                             "2026-05-15",
                             12,
                             0,
                             "2027-01-01,2028-01-03,2029-01-01,2030-01-01,2031-01-01,2032-01-01"},
                    DateCase{"YearlyEnd",
                             "2026-05-15",
                             12,
                             1,
                             "2026-12-31,2027-12-31,2028-12-29,2029-12-31,2030-12-31,2031-12-31"},
                    DateCase{"WeeklyBeginning",
                             "2026-05-15",
                             0,
                             0,
                             "2026-05-18,2026-05-25,2026-06-01,2026-06-08,2026-06-15,2026-06-22"},
                    DateCase{"WeeklyEndNegativePeriod",
                             "2026-05-15",
                             -1,
                             1,
                             "2026-05-22,2026-05-29,2026-06-05,2026-06-12,2026-06-19,2026-06-26"},
                    DateCase{"MonthlyBeginningOnLastDayOfQuarter",
                             "2026-03-31",
                             1,
                             0,
                             "2026-05-01,2026-06-01,2026-07-01,2026-08-03,2026-09-01,2026-10-01"},
                    DateCase{"MonthlyEndOnLastDayOfQuarter",
                             "2026-03-31",
                             1,
                             1,
                             "2026-04-30,2026-05-29,2026-06-30,2026-07-31,2026-08-31,2026-09-30"},
                    DateCase{"QuarterlyEndOnLastDayOfYear",
                             "2026-12-31",
                             2,
                             1,
                             "2027-03-31,2027-06-30,2027-09-30,2027-12-31,2028-03-31,2028-06-30"},
                    DateCase{"QuarterlyBeginningOnLastDayOfYear",
                             "2026-12-31",
                             2,
                             0,
                             "2027-04-01,2027-07-01,2027-10-01,2028-01-03,2028-04-03,2028-07-03"},
                    DateCase{"YearlyBeginningOnFirstDayOfYear",
                             "2026-01-01",
                             12,
                             0,
                             "2027-01-01,2028-01-03,2029-01-01,2030-01-01,2031-01-01,2032-01-01"},
                    DateCase{"YearlyEndOnLastDayOfYear",
                             "2026-12-31",
                             12,
                             1,
                             "2027-12-31,2028-12-29,2029-12-31,2030-12-31,2031-12-31,2032-12-31"},
                    DateCase{"WeeklyEndFromNewYear",
                             "2026-01-01",
                             0,
                             1,
                             "2026-01-02,2026-01-09,2026-01-16,2026-01-23,2026-01-30,2026-02-06"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRInstallHelpersTest, InstallingReplacesEveryEarlierReminder)
{
    // Declared before the scheduler, which is given its address, so that it is destroyed after the
    // scheduler.
    NullSender sender;
    const QDateTime now(QDate(2026, 5, 15), QTime(12, 0));
    // The clock returns a fixed time, which keeps the 2026 dates in the future whatever day the
    // test runs on.
    ZqReminderScheduler scheduler(&sender, [now] { return now; });
    // The settings are given as enabled, period and end flag, so this asks for a monthly series at
    // the beginning of the month.
    ZRInstallHelpers::installReminders(scheduler, {true, 1, 0}, now);
    EXPECT_EQ(scheduler.pendingIdentifiers().size(), 6);
    // An assertion that stops the test, because first() must not be called on an empty list.
    ASSERT_EQ(scheduler.categories().size(), 1);
    EXPECT_EQ(scheduler.categories().first().identifier, QStringLiteral("DORVANE_REMINDER"));
    EXPECT_EQ(scheduler.categories().first().actions.first().identifier, QStringLiteral("BEGIN_ACTION"));

    ZRInstallHelpers::installReminders(scheduler, {true, 0, 1}, now);
    // Six and not twelve: the monthly reminders went away when the weekly ones came in.
    EXPECT_EQ(scheduler.pendingIdentifiers().size(), 6);
    const QDateTime firstFriday(QDate(2026, 5, 22), QTime(10, 0));
    EXPECT_TRUE(scheduler.pendingIdentifiers().contains(ZRInstallHelpers::reminderIdentifier(firstFriday)));

    // With the first value false the old reminders are still removed, but no new ones are added.
    ZRInstallHelpers::installReminders(scheduler, {false, 1, 0}, now);
    EXPECT_TRUE(scheduler.pendingIdentifiers().isEmpty());
}

TEST(ZRInstallHelpersTest, RemindersForTheSameMinuteReplaceEachOther)
{
    NullSender sender;
    const QDateTime now(QDate(2026, 5, 15), QTime(12, 0));
    ZqReminderScheduler scheduler(&sender, [now] { return now; });
    // The two times differ only in their seconds, 5 and 40. Both are cut to 10:00:00 and so lead
    // to the same identifier.
    ZRInstallHelpers::addReminderWithDate(scheduler, QDateTime(QDate(2026, 6, 1), QTime(10, 0, 5)));
    ZRInstallHelpers::addReminderWithDate(scheduler, QDateTime(QDate(2026, 6, 1), QTime(10, 0, 40)));
    ASSERT_EQ(scheduler.pendingIdentifiers().size(), 1);
    const QDateTime minute(QDate(2026, 6, 1), QTime(10, 0));
    EXPECT_EQ(scheduler.pendingIdentifiers().first(),
              QStringLiteral("dorvane-reminder-%1").arg(minute.toSecsSinceEpoch()));
    // The trigger loses its seconds as well, not just the identifier.
    EXPECT_EQ(scheduler.pendingTrigger(scheduler.pendingIdentifiers().first()), minute);
}
