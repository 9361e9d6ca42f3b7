// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRShortDateTransformer.h"

#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqDateFormatter.h"

#include <QDate>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Answers one fixed date (or none) and remembers the text it was asked about.
class FakeFinders : public ZRTextFinders
{
public:
    std::optional<QString> firstCurrencyCodeInText(const QString &,
                                                   const std::optional<QString> &) const override
    {
        return std::nullopt;
    }

    // Notes the text and the order it was asked with, then returns m_date whatever the text says.
    std::optional<QDateTime> firstDateInText(const QString &text, bool modeUSA) const override
    {
        m_asked = text;
        m_modeUSA = modeUSA;
        return m_date;
    }

    bool validateIBAN(const QString &) const override { return false; }

    // Unset means that the finder recognises no date.
    std::optional<QDateTime> m_date;
    // Optional, so that "never asked" differs from "asked about an empty text".
    mutable std::optional<QString> m_asked;
    mutable bool m_modeUSA = false;
};

// 15 June 2026, noon: the "now" of every reading below.
QDateTime now()
{
    // Local time, matching the startOfDay() values that the readings are compared with.
    return QDateTime(QDate(2026, 6, 15), QTime(12, 0));
}

struct DateCase {
    const char *name;
    const char *text;
    bool modeUSA;
    QDate expected; // invalid: no date
};

// Makes GoogleTest show the case name when a parameter is printed; it must share the namespace of
// DateCase to be found.
void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

// Installs no finder, so these cases show what the reading does on its own. That relies on the
// other fixture taking its fakes out again.
class ZRShortDateTransformerReadTest : public testing::TestWithParam<DateCase>
{
};

class ZRShortDateTransformerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The finder and the library values are both global; left installed, they would change the
        // results of whichever test runs next.
        ZRTextFinders::install(nullptr);
        ZRTransformerLibraryValues::install({});
    }
};

} // namespace

TEST_P(ZRShortDateTransformerReadTest, ReadsTypedDate)
{
    const DateCase &c = GetParam();
    const auto date = ZRShortDateTransformer::dateFromText(QString::fromUtf8(c.text), now(), c.modeUSA);
    if (!c.expected.isValid()) {
        // An unexpected date is printed in the failure message; value_or keeps that expression
        // valid when there is none.
        EXPECT_EQ(date, std::nullopt) << date.value_or(QDateTime()).toString(Qt::ISODate).toStdString();
        return;
    }
    ASSERT_TRUE(date.has_value());
    // A typed date carries no time, so the result is midnight of that day and not the noon of
    // now().
    EXPECT_EQ(*date, c.expected.startOfDay());
}

// With 15 June 2026 as now, "22.6." lies 7 days ahead and stays in 2026, while "23.6." lies 8 days
// ahead and becomes 2025. Two-digit years split in a similar way: 46 is 20 years ahead and gives
// 2046, 47 gives 1947. A lone "31" fails because June has 30 days, and impossible dates such as
// "31.4.2026" give nothing instead of rolling over to 1 May.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRShortDateTransformerReadTest,
    testing::Values(DateCase{"DayAndMonth", "3.4.", false, QDate(2026, 4, 3)},
                    DateCase{"FewDaysAheadStaysThisYear", "22.6.", false, QDate(2026, 6, 22)},
                    DateCase{"EightDaysAheadIsLastYear", "23.6.", false, QDate(2025, 6, 23)},
                    DateCase{"DayAlone", "3", false, QDate(2026, 6, 3)},
                    DateCase{"DayAloneBeyondMonthEnd", "31", false, QDate()},
                    DateCase{"TwoDigitYear", "3/4/25", false, QDate(2025, 4, 3)},
                    DateCase{"MonthFirst", "3/4/25", true, QDate(2025, 3, 4)},
                    DateCase{"TwoDigitYearAhead", "1.1.46", false, QDate(2046, 1, 1)},
                    DateCase{"TwoDigitYearBehind", "1.1.47", false, QDate(1947, 1, 1)},
                    DateCase{"YearHundred", "1.1.100", false, QDate(2000, 1, 1)},
                    DateCase{"FullYear", "24-12-2023", false, QDate(2023, 12, 24)},
                    DateCase{"OtherSeparators", "24 ` 12 \\ 2023", false, QDate(2023, 12, 24)},
                    DateCase{"TrailingTextIgnored", "5.3.2024 paid", false, QDate(2024, 3, 5)},
                    DateCase{"DayOutOfRangeNotRolledOver", "31.4.2026", false, QDate()},
                    DateCase{"MonthOutOfRangeNotRolledOver", "1.13.2026", false, QDate()},
                    DateCase{"MonthFirstOutOfRange", "13.1.2026", true, QDate()},
                    DateCase{"LeapDay", "29.2.2024", false, QDate(2024, 2, 29)},
                    DateCase{"NoLeapDay", "29.2.2025", false, QDate()},
                    DateCase{"HugeNumber", "99999999999.1.2026", false, QDate()},
                    DateCase{"FirstNumberZero", "0.4.2025", false, QDate()},
                    DateCase{"HumanWord", "heute", false, QDate(2026, 6, 15)},
                    DateCase{"IsoDay", "2024-03-05", false, QDate(2024, 3, 5)},
                    DateCase{"NoNumbers", "irgendwann", false, QDate()},
                    DateCase{"Empty", "", false, QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ZRShortDateTransformerTest, UnreadableNumbersGoToFinder)
{
    const auto finders = std::make_shared<FakeFinders>();
    // The afternoon time is deliberate: the result below must be cut to the start of the day.
    finders->m_date = QDateTime(QDate(2024, 5, 1), QTime(15, 30));
    ZRTextFinders::install(finders);

    // Two texts have numbers that form no date, and the third does not begin with a number. All
    // three must reach the finder unchanged and with the month-first flag passed on.
    for (const char *text : {"31.4.2026", "0.4.2025", "am 1. Mai 2024"}) {
        SCOPED_TRACE(text);
        finders->m_asked.reset();
        EXPECT_EQ(ZRShortDateTransformer::dateFromText(QString::fromUtf8(text), now(), true),
                  QDate(2024, 5, 1).startOfDay());
        EXPECT_EQ(finders->m_asked, QString::fromUtf8(text));
        EXPECT_TRUE(finders->m_modeUSA);
    }
    // Cleared first, so that an empty m_asked afterwards can only mean the finder was not called.
    finders->m_asked.reset();
    ZRShortDateTransformer::dateFromText(u"3.4."_s, now(), false);
    EXPECT_EQ(finders->m_asked, std::nullopt) << "a date the numbers read never reaches the finder";

    // When the finder has no answer either, the result is no date.
    finders->m_date.reset();
    EXPECT_EQ(ZRShortDateTransformer::dateFromText(u"31.4.2026"_s, now(), false), std::nullopt);
}

TEST_F(ZRShortDateTransformerTest, ReverseReadsLibraryOrder)
{
    // The callback supplies the reading order: "3/4/2025" is 4 March when it returns true and 3
    // April when it returns false.
    ZRTransformerLibraryValues::install({{}, [] { return true; }});
    EXPECT_EQ(ZRShortDateTransformer().reverseTransformedValue(u"3/4/2025"_s),
              QVariant(QDate(2025, 3, 4).startOfDay()));
    ZRTransformerLibraryValues::install({{}, [] { return false; }});
    EXPECT_EQ(ZRShortDateTransformer().reverseTransformedValue(u"3/4/2025"_s),
              QVariant(QDate(2025, 4, 3).startOfDay()));
    // An empty value and unreadable text both give an invalid QVariant, so the result does not
    // tell them apart.
    EXPECT_EQ(ZRShortDateTransformer().reverseTransformedValue(QVariant()), QVariant());
    EXPECT_EQ(ZRShortDateTransformer().reverseTransformedValue(u"nie"_s), QVariant());
}

// One expectation: the short pattern for a locale once the library has fixed the order of day and
// month.
struct PatternCase {
    const char *locale;
    bool monthFirst;
    const char *pattern;
};

TEST_F(ZRShortDateTransformerTest, PatternTakesTheLibraryOrder)
{
    // Only day and month trade places; separators and digit widths stay those of the locale, so
    // "dd.MM.yy" turns into "MM.dd.yy". The Japanese pattern starts with the year and keeps the
    // month before the day even when day first is asked for.
    for (const PatternCase &c : {PatternCase{"en_US", true, "M/d/yy"},
                                 PatternCase{"en_US", false, "d/M/yy"},
                                 PatternCase{"de_DE", false, "dd.MM.yy"},
                                 PatternCase{"de_DE", true, "MM.dd.yy"},
                                 PatternCase{"ja_JP", false, "y/MM/dd"}}) {
        SCOPED_TRACE(std::string(c.locale) + (c.monthFirst ? " month first" : " day first"));
        EXPECT_EQ(ZRShortDateTransformer::shortDatePattern(QString::fromLatin1(c.locale), c.monthFirst),
                  QString::fromLatin1(c.pattern));
    }
    EXPECT_TRUE(ZRShortDateTransformer::localeWritesMonthFirst(u"en_US"_s));
    EXPECT_FALSE(ZRShortDateTransformer::localeWritesMonthFirst(u"de_DE"_s));
}

// What a field shows is read back as the same day, whichever order the library has: 2 December 2017
// typed as shown must not become 12 February.
TEST_F(ZRShortDateTransformerTest, ShownDateReadsBackAsTheSameDay)
{
    const QDateTime day = QDate(2017, 12, 2).startOfDay();
    for (const bool monthFirst : {false, true}) {
        SCOPED_TRACE(monthFirst ? "month first" : "day first");
        // Captured by value because the installed callback outlives the loop variable and stays in
        // place until TearDown.
        ZRTransformerLibraryValues::install({{}, [monthFirst] { return monthFirst; }});
        const ZRShortDateTransformer transformer;
        const QString shown = transformer.transformedValue(day).toString();
        // Showing and reading have to consult the same order. If only one of them did, 2 and 12
        // would trade places unnoticed, since both are valid as day and as month.
        EXPECT_EQ(transformer.reverseTransformedValue(shown), QVariant(day)) << shown.toStdString();
    }
}

TEST_F(ZRShortDateTransformerTest, ShowsLocaleDates)
{
    const QDateTime date(QDate(2023, 12, 24), QTime(10, 0));
    // Built from the user's locale and the system time zone, so the test holds on machines with
    // other settings. No library order is installed here, and the transformer must then match the
    // locale's own short format.
    const ZqDateFormatter shortFormat(ZqDateFormatter::Style::shortStyle,
                                      ZqDateFormatter::Style::none,
                                      zqUserLocaleId(),
                                      QTimeZone::systemTimeZone());
    EXPECT_EQ(ZRShortDateTransformer().transformedValue(date), QVariant(shortFormat.format(date)));
    // A bare QDate is accepted too and shows the same text as a QDateTime on that day.
    EXPECT_EQ(ZRShortDateTransformer().transformedValue(QDate(2023, 12, 24)),
              QVariant(shortFormat.format(date)));
    // No value shows as an empty string, whereas the relative transformer below returns an invalid
    // QVariant.
    EXPECT_EQ(ZRShortDateTransformer().transformedValue(QVariant()), QVariant(QString()));
}

TEST_F(ZRShortDateTransformerTest, RelativeWordsOnlyNearToday)
{
    const ZqDateFormatter medium(ZqDateFormatter::Style::medium,
                                 ZqDateFormatter::Style::none,
                                 zqUserLocaleId(),
                                 QTimeZone::systemTimeZone());
    // Uses the real clock, because transformedValue takes no "now" argument.
    const QDateTime today = QDateTime::currentDateTime();
    const QDateTime yesterday = today.addDays(-1);
    const QDateTime longAgo = today.addDays(-40);
    const ZRRelativeDateTransformer relative;
    // The wording depends on the locale, so the test asks only that today and yesterday differ
    // from the medium format and from each other.
    EXPECT_NE(relative.transformedValue(today), QVariant(medium.format(today)));
    EXPECT_NE(relative.transformedValue(yesterday), QVariant(medium.format(yesterday)));
    EXPECT_NE(relative.transformedValue(today), relative.transformedValue(yesterday));
    // At 40 days back the plain medium date has to return.
    EXPECT_EQ(relative.transformedValue(longAgo), QVariant(medium.format(longAgo)));
    EXPECT_FALSE(relative.transformedValue(QVariant()).isValid());
}
