// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserDate.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks which dates ZRReceiptParserDate finds in a text and how it completes two-digit years. A
// table of short texts runs through one parameterized test, one row per test, where an invalid
// expected date stands for a text that must give nothing. Separate tests call yearFromTwoDigits
// with a given current year, compare a short year in a text with that same rule, and check the
// order and ranges of two dates in one text.
struct DateCase {
    const char *name;
    const char *text;
    bool modeUSA;
    QDate expected; // invalid: no date
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DateCase. A failing row then prints its name instead of the raw bytes of the struct.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZRReceiptParserDateCaseTest : public testing::TestWithParam<DateCase>
{
};

int currentYear()
{
    return QDate::currentDate().year();
}

} // namespace

TEST_P(ZRReceiptParserDateCaseTest, FindsFirstDate)
{
    const DateCase &c = GetParam();
    // The table holds UTF-8, and rows such as "1. März 2024" or the one with the typographic
    // apostrophe only reach the parser intact when decoded as such.
    const QList<QDateTime> found =
        ZRReceiptParserDate().findDatesInText(QString::fromUtf8(c.text), c.modeUSA);
    // A row without a date ends here, because the checks below read the first element, which an
    // empty list doesn't have. The message shows the date that was found against expectation.
    if (!c.expected.isValid()) {
        EXPECT_TRUE(found.isEmpty()) << found.value(0).toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found[0].date(), c.expected);
    // The parser gives date-times, so the time of day counts too: it must be the start of the day
    // in local time, not in UTC.
    EXPECT_EQ(found[0], c.expected.startOfDay()) << "local midnight";
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. "03/04/2021" is 3 April day first and 4 March with modeUSA; "13/04/2021" can't be
// month first, so it is 13 April even then. "31.02.2023" runs three days past the 28 of February
// and gives 3 March.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRReceiptParserDateCaseTest,
    testing::Values(DateCase{"DottedDayFirst", "Rechnung vom 24.12.2023", false, QDate(2023, 12, 24)},
                    DateCase{"SlashDayFirst", "03/04/2021", false, QDate(2021, 4, 3)},
                    DateCase{"SlashMonthFirst", "03/04/2021", true, QDate(2021, 3, 4)},
                    DateCase{"MonthFirstFallsBackToDayFirst", "13/04/2021", true, QDate(2021, 4, 13)},
                    DateCase{"Iso", "2023-12-24", false, QDate(2023, 12, 24)},
                    DateCase{"HyphenDayFirst", "24-12-2023", false, QDate(2023, 12, 24)},
                    DateCase{"HyphenWantsFullYear", "24-12-23", false, QDate()},
                    DateCase{"EnglishLong", "December 24th, 2023", false, QDate(2023, 12, 24)},
                    DateCase{"GermanMonthName", "1. März 2024", false, QDate(2024, 3, 1)},
                    DateCase{"OctoberWithZero", "5 0kt 2022", false, QDate(2022, 10, 5)},
                    DateCase{"FrenchAbbreviation", "24 déc. 2023", false, QDate(2023, 12, 24)},
                    DateCase{"ApostropheYear", "24 Dec '23", false, QDate(2023, 12, 24)},
                    DateCase{"TypographicApostropheYear", "24 Dec ’23", false, QDate(2023, 12, 24)},
                    DateCase{"GluedMonthName", "24dec.2023", false, QDate(2023, 12, 24)},
                    DateCase{"SpacedDots", "24. 12. 23", false, QDate(2023, 12, 24)},
                    DateCase{"DigitBeforeIsNoDate", "124.12.2023", false, QDate()},
                    DateCase{"DigitAfterIsNoDate", "24.12.20234", false, QDate()},
                    DateCase{"DayRollsOver", "31.02.2023", false, QDate(2023, 3, 3)},
                    DateCase{"OneBlankShortYear", "24.12 23", false, QDate(2023, 12, 24)},
                    DateCase{"TwoBlanksShortYear", "24.12  23", false, QDate()},
                    DateCase{"UpperCaseText", "24 DEZEMBER 2023", false, QDate(2023, 12, 24)},
                    DateCase{"NoDate", "Rechnung Nr. 4711", false, QDate()},
                    DateCase{"Empty", "", false, QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

// The current year is passed in, so these rows don't depend on the clock. Seen from 2025, 26 is
// next year and gives 2026, while 27 lies two years ahead and gives 1927. In 2099 the value 99
// gives 1999 and 0 gives 2000. Values of 100 and more come back unchanged.
TEST(ZRReceiptParserDateTest, TwoDigitYearsFollowTheCurrentYear)
{
    struct Row {
        int year, current, expected;
    };

    for (const Row r : {Row{26, 2025, 2026},
                        Row{27, 2025, 1927},
                        Row{0, 2025, 2000},
                        Row{99, 2025, 1999},
                        Row{23, 2021, 1923},
                        Row{22, 2021, 2022},
                        Row{0, 2099, 2000},
                        Row{99, 2099, 1999},
                        Row{100, 2025, 100},
                        Row{2023, 2025, 2023}}) {
        SCOPED_TRACE(testing::Message() << r.year << " in " << r.current);
        EXPECT_EQ(ZRReceiptParserDate::yearFromTwoDigits(r.year, r.current), r.expected);
    }
}

TEST(ZRReceiptParserDateTest, ShortYearUsesTheCurrentYearsLimit)
{
    // The text leaves the century open and the call takes no current year, so the expected year is
    // computed from today's.
    const QList<QDateTime> found = ZRReceiptParserDate().findDatesInText(u"Dec 24, 23"_s, false);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].date(), QDate(ZRReceiptParserDate::yearFromTwoDigits(23, currentYear()), 12, 24));
}

TEST(ZRReceiptParserDateTest, TwoDatesInTextOrderWithRanges)
{
    const QString text = u"Leistung 01.02.2024 bis 2024-02-29"_s;
    QList<ZRTextRange> ranges;
    const QList<QDateTime> found =
        ZRReceiptParserDate().findDatesInText(text,
                                              false,
                                              [&](const QString &seen, ZRTextRange r, const QDateTime &) {
                                                  EXPECT_EQ(seen, text);
                                                  ranges.append(r);
                                              });
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].date(), QDate(2024, 2, 1));
    EXPECT_EQ(found[1].date(), QDate(2024, 2, 29));
    // "Leistung " takes 9 characters, so the first date starts at 9 and is 10 long; " bis " takes
    // 5 more, so the second starts at 24. Equal lists also prove that the callback ran once per
    // date, in text order.
    EXPECT_EQ(ranges, (QList<ZRTextRange>{{9, 10}, {24, 10}}));
}
