// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDateFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Checks date formatting by pattern, by style and with words for nearby days, strict parsing, and
// the names of periods. In this pattern the quoted T and Z are plain letters, so the Z does not
// mean UTC: the digits before it are local time in the formatter's zone. Expected date texts are
// tied to a stated zone. The shared formatter, whose zone no test chooses, is checked by round
// trips and by comparing two routes to the same text.
const QString posixPattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");

QTimeZone berlin()
{
    return QTimeZone("Europe/Berlin");
}

QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc());
}

} // namespace

TEST(ZqDateFormatterTest, PosixPatternWritesLocalTimeWithALiteralZ)
{
    const ZqDateFormatter formatter(posixPattern, QStringLiteral("en_US_POSIX"), berlin());
    ASSERT_TRUE(formatter.isValid());
    const QDateTime instant = utc(2024, 3, 5, 13, 7, 9, 250); // 14:07:09.250 in Berlin
    EXPECT_EQ(formatter.format(instant), QStringLiteral("2024-03-05T14:07:09.250Z"));
    // Parsing takes the digits as Berlin time in spite of the closing Z, so 14:07 comes back as
    // 13:07 UTC.
    EXPECT_EQ(formatter.parse(u"2024-03-05T14:07:09.250Z"), instant);
    // Summer time: two hours ahead of UTC.
    EXPECT_EQ(formatter.format(utc(2024, 7, 1, 22, 30)), QStringLiteral("2024-07-02T00:30:00.000Z"));
}

TEST(ZqDateFormatterTest, PosixTextsHave24CharactersForFourDigitYears)
{
    const ZqDateFormatter &shared = zqPosixDateFormatter();
    EXPECT_EQ(&shared, &zqPosixDateFormatter());
    for (const int year : {1000, 1582, 1970, 2024, 9999}) {
        SCOPED_TRACE(year);
        // The middle of June keeps the year the same in whatever zone the shared formatter uses,
        // so 1000 and 9999 cannot slip to three or five digits.
        const QDateTime instant = utc(year, 6, 15, 12, 34, 56, 789);
        const QString text = shared.format(instant);
        // Ten characters of date, the T, twelve of time with milliseconds and the Z make 24. A
        // year of five digits would make 25.
        EXPECT_EQ(text.size(), 24);
        EXPECT_TRUE(text.endsWith(u'Z'));
        EXPECT_EQ(shared.parse(text), instant);
    }
}

// The writers' shorter road gives the formatter's own bytes, from year 1 to years of five digits, for
// instants before 1970 and for every millisecond.
TEST(ZqDateFormatterTest, PosixTextFromFieldsIsTheFormattersText)
{
    const ZqDateFormatter &formatter = zqPosixDateFormatter();
    // The chosen dates cover an invalid one, the last millisecond before 1970, where division that
    // rounds toward zero goes wrong, years of one, three and five digits, and a day that the
    // historic change of calendar left out. The two times at 02:30 fall into the skipped and the
    // repeated hour in zones with Berlin's rules.
    std::vector<QDateTime> dates{QDateTime(),
                                 QDateTime::fromMSecsSinceEpoch(0),
                                 QDateTime::fromMSecsSinceEpoch(-1),
                                 QDateTime(QDate(1, 1, 1), QTime(0, 0)),
                                 QDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999)),
                                 QDateTime(QDate(1582, 10, 10), QTime(12, 0)),
                                 QDateTime(QDate(2024, 3, 31), QTime(2, 30)),
                                 QDateTime(QDate(2024, 10, 27), QTime(2, 30)),
                                 QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10, 11))};
    // A fixed sequence spread over 1000 to 3000, milliseconds included.
    std::uint64_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        // The start value is fixed, so each run tests the same 2000 dates. Overflow of the
        // unsigned multiplication is defined and simply wraps.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The LL makes the product 64 bits wide from its first factor; about 6.3e13 milliseconds
        // would not fit into an int.
        const qint64 span = 2000LL * 365 * 24 * 3600 * 1000;
        // The shift clears the top bit, so the cast cannot give a negative number and the
        // remainder lies from 0 up to just below `span`.
        dates.push_back(QDateTime::fromMSecsSinceEpoch(-30610224000000LL + qint64(state >> 1) % span));
    }
    for (const QDateTime &date : dates) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(zqPosixDateText(date), formatter.format(date));
    }
}

TEST(ZqDateFormatterTest, EarlyYearsAreProlepticGregorianLikeQt)
{
    // Without the fix ICU would count days before 15 October 1582 in the Julian calendar.
    const ZqDateFormatter formatter(posixPattern, QStringLiteral("en_US_POSIX"), QTimeZone::utc());
    EXPECT_EQ(formatter.format(utc(1000, 1, 1, 0, 0)), QStringLiteral("1000-01-01T00:00:00.000Z"));
    // A calendar that switched from Julian to Gregorian in October 1582 would write this instant
    // ten days earlier, as 24 September.
    EXPECT_EQ(formatter.format(utc(1582, 10, 4, 0, 0)), QStringLiteral("1582-10-04T00:00:00.000Z"));
}

TEST(ZqDateFormatterTest, ParsingIsStrict)
{
    const ZqDateFormatter formatter(posixPattern, QStringLiteral("en_US_POSIX"), berlin());
    // The texts fail for different reasons: a day or month that does not exist, a missing or
    // surplus end, one digit where the pattern has two, a local time that never occurred, or no
    // time at all. A lenient parser would roll 30 February over to 1 March.
    for (const char16_t *text : {u"2024-02-30T10:00:00.000Z",
                                 u"2024-13-01T10:00:00.000Z",
                                 u"2024-03-05T14:07:09.250",
                                 u"2024-03-05T14:07:09.250Z trailing",
                                 u"2024-3-05T14:07:09.250Z",
                                 u"2024-03-31T02:30:00.000Z", // skipped by the spring change in Berlin
                                 u"2024-03-05",
                                 u""}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(formatter.parse(text).has_value());
    }
    // An invalid date is written as empty text, which parse refuses in turn, so it cannot come
    // back as a real date.
    EXPECT_TRUE(formatter.format(QDateTime()).isEmpty());
    // A time of the hour that the autumn change repeats still reads as one of its two instants.
    const std::optional<QDateTime> repeated = formatter.parse(u"2024-10-27T02:30:00.000Z");
    ASSERT_TRUE(repeated.has_value());
    // 02:30 came first at two hours ahead of UTC, which is 00:30 UTC, and again at one hour ahead,
    // which is 01:30 UTC. The text cannot say which one is meant, so both are accepted.
    EXPECT_TRUE(*repeated == utc(2024, 10, 27, 0, 30) || *repeated == utc(2024, 10, 27, 1, 30));
}

TEST(ZqDateFormatterTest, ExplicitFormatDefaultsToEnglish)
{
    // Noon UTC is 13:00 in Berlin, so the day is the same in both zones. The last check uses 23:30
    // UTC, which is 00:30 on the 5th there.
    const QDateTime instant = utc(2024, 3, 5, 12, 0);
    EXPECT_EQ(zqString(instant, QStringLiteral("yyyy'-'MM'-'dd"), std::nullopt, berlin()),
              QStringLiteral("2024-03-05"));
    EXPECT_EQ(zqString(instant, QStringLiteral("d MMMM yyyy"), std::nullopt, berlin()),
              QStringLiteral("5 March 2024"));
    EXPECT_EQ(zqString(instant, QStringLiteral("d MMMM yyyy"), QStringLiteral("de_DE"), berlin()),
              QStringLiteral("5 M\u00e4rz 2024"));
    // Near midnight the zone decides the day.
    EXPECT_EQ(zqString(utc(2024, 3, 4, 23, 30), QStringLiteral("dd"), std::nullopt, berlin()),
              QStringLiteral("05"));
}

TEST(ZqDateFormatterTest, StylesComeFromTheLocale)
{
    using Style = ZqDateFormatter::Style;
    const QDateTime instant = utc(2024, 3, 5, 12, 0);
    EXPECT_EQ(ZqDateFormatter(Style::medium, Style::none, QStringLiteral("en_US"), berlin()).format(instant),
              QStringLiteral("Mar 5, 2024"));
    EXPECT_EQ(ZqDateFormatter(Style::medium, Style::none, QStringLiteral("de_DE"), berlin()).format(instant),
              QStringLiteral("05.03.2024"));
    const ZqDateFormatter shortUs(Style::shortStyle, Style::none, QStringLiteral("en_US"), berlin());
    EXPECT_EQ(shortUs.pattern(), QStringLiteral("M/d/yy"));
    // The year has just two digits in this pattern, and 24 has to be read as 2024, not as the year
    // 24.
    EXPECT_EQ(shortUs.parse(u"3/5/24")->date(), QDate(2024, 3, 5));
}

TEST(ZqDateFormatterTest, RelativeStyleNamesNearbyDays)
{
    using Style = ZqDateFormatter::Style;
    // The final argument turns on the words for nearby days; the formatters above leave it out and
    // write dates.
    const ZqDateFormatter relative(Style::medium, Style::none, QStringLiteral("en_US"), berlin(), true);
    // The words depend on the day on which format is called, so these dates have to come from the
    // clock and cannot be fixed.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(relative.format(now.addDays(-1)), QStringLiteral("Yesterday"));
    EXPECT_EQ(relative.format(now.addDays(1)), QStringLiteral("Tomorrow"));
    const ZqDateFormatter german(Style::medium, Style::none, QStringLiteral("de_DE"), berlin(), true);
    EXPECT_EQ(german.format(now.addDays(-1)), QStringLiteral("gestern"));
    // Days further away keep the medium form.
    EXPECT_EQ(relative.format(utc(2001, 3, 5, 12, 0)), QStringLiteral("Mar 5, 2001"));
}

TEST(ZqDateFormatterTest, PeriodNamesHaveFourKeys)
{
    const std::map<int, QStringList> names = zqMakePeriodNames(QStringLiteral("en_US"));
    // Each key is the length of a period in months, and its list has 12 / key names: 12 months for
    // 1, 4 quarters for 3, 3 trimesters for 4 and 2 semesters for 6.
    ASSERT_EQ(names.size(), 4U);
    EXPECT_EQ(names.at(1).size(), 12);
    EXPECT_EQ(names.at(1).front(), QStringLiteral("January"));
    EXPECT_EQ(names.at(1).back(), QStringLiteral("December"));
    EXPECT_EQ(names.at(3),
              (QStringList{QStringLiteral("1st quarter"),
                           QStringLiteral("2nd quarter"),
                           QStringLiteral("3rd quarter"),
                           QStringLiteral("4th quarter")}));
    EXPECT_EQ(names.at(4),
              (QStringList{QStringLiteral("1st trimester"),
                           QStringLiteral("2nd trimester"),
                           QStringLiteral("3rd trimester")}));
    EXPECT_EQ(names.at(6), (QStringList{QStringLiteral("1st semester"), QStringLiteral("2nd semester")}));
    // Two months divide the year evenly as well, but there is no such period, so a caller must not
    // expect an entry for each divisor of 12.
    EXPECT_EQ(names.count(2), 0U);

    // The lists count from 0, so index 2 is the third month.
    EXPECT_EQ(zqMakePeriodNames(QStringLiteral("de_DE")).at(1).at(2), QStringLiteral("M\u00e4rz"));
    // Periods are counted in Gregorian months, even for a calendar with a thirteenth month.
    for (const char *locale :
         {"th_TH@calendar=buddhist", "he_IL@calendar=hebrew", "ja_JP@calendar=japanese"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(zqMakePeriodNames(QString::fromLatin1(locale)).at(1).size(), 12);
    }

    // No locale is passed here, so just the keys and the list sizes are checked and not the texts.
    const std::map<int, QStringList> &shared = zqPeriodNames();
    EXPECT_EQ(&shared, &zqPeriodNames());
    std::set<int> keys;
    for (const auto &[key, list] : shared)
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<int>{1, 3, 4, 6}));
    EXPECT_EQ(shared.at(1).size(), 12);
    EXPECT_EQ(shared.at(3).size(), 4);
}

TEST(ZqDateFormatterTest, OneFormatterServesManyThreads)
{
    // The one object is used by four threads at once without a lock in the test, so format and
    // parse have to cope with that themselves.
    const ZqDateFormatter formatter(posixPattern, QStringLiteral("en_US_POSIX"), QTimeZone::utc());
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The remainders keep each field valid, and day 28 exists in every month. For t =
                // 1 and i = 30 this gives 3 July 2001, 06:30:00.030. Each thread has its own year,
                // so a result mixed up between threads shows as a mismatch.
                const QDateTime instant = utc(2000 + t, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, i);
                // A parse that gives no value differs from `instant` too, so failures are counted
                // along with wrong dates.
                if (formatter.parse(formatter.format(instant)) != instant)
                    ++mismatches;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
