// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DatePredicates.h"

#include "ModelTestSupport.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "support/ZqLogRecorder.h"

#include <QStringList>
#include <QTimeZone>

#include <limits>

namespace
{

// Checks the predicates that pick documents by date range or by tag, and the month arithmetic
// beneath them. The fetching tests insert documents into the main context with addDocument and
// hand a predicate to matching, which fetches, saves and fetches again, so one expectation covers
// the answer before and after the save. Expected bounds are written as wall-clock times through
// local, in Berlin unless New York is asked for. Documents pile up within a test, and the first
// call of matching saves them, so a later call in the same test starts from saved objects.
const ZqCalendar &berlin()
{
    // Built on the first call and shared from then on, so the returned reference stays valid and
    // can serve as a default argument below.
    static const ZqCalendar calendar(QTimeZone("Europe/Berlin"), QStringLiteral("de_DE"));
    return calendar;
}

const ZqCalendar &newYork()
{
    static const ZqCalendar calendar(QTimeZone("America/New_York"), QStringLiteral("en_US"));
    return calendar;
}

// Reads the numbers as wall-clock time in the calendar's own zone, not the machine's, so results
// don't depend on where the tests run. Seconds are zero: local(2024, 12, 31, 23, 59) lies a full
// minute before the new year.
QDateTime local(int year,
                int month,
                int day,
                int hour = 0,
                int minute = 0,
                const ZqCalendar &calendar = berlin())
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), calendar.timeZone());
}

// Documents named by their date; fetched both from pending objects (in memory) and from the store (SQL).
class DatePredicatesTest : public ModelFixture
{
protected:
    // Inserts without saving, which matching relies on for its first fetch. A payment date left
    // out is an invalid QDateTime and tags left out are a null string; the tests treat both as no
    // value.
    void addDocument(const QString &title,
                     const QDateTime &date,
                     const QDateTime &paymentDate = {},
                     const QString &tagsJson = {})
    {
        DocumentSchema document(main->insertObject(QStringLiteral("DocumentSchema")));
        document.setTitle(title);
        document.setDate(date);
        document.setPaymentDate(paymentDate);
        document.setTagsJson(tagsJson);
    }

    // The titles the predicate matches, checked to be the same before and after saving.
    QStringList matching(const Predicate &predicate)
    {
        // This fetch has to come before the save, or both answers would be taken from saved
        // objects and the comparison would show nothing.
        const QStringList pending = titles(predicate);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // don't compile in a function that returns a list.
        EXPECT_TRUE(zqSaveAndHandleError(*main));
        const QStringList saved = titles(predicate);
        EXPECT_EQ(pending, saved) << "in-memory and SQL answers differ";
        return saved;
    }

private:
    QStringList titles(const Predicate &predicate)
    {
        QStringList result;
        for (ManagedObject *object : zqFetch(*main, QStringLiteral("DocumentSchema"), predicate))
            result.append(DocumentSchema(object).title());
        // The fetch is given no order, so the titles are sorted here. Expected lists must
        // therefore be in alphabetical order, which is why many titles start with a, b, c.
        result.sort();
        return result;
    }
};

// The month may lie outside 1 to 12, and expected is the first day of the month it rolls to; the
// test adds midnight in Berlin.
struct StartCase {
    const char *name;
    std::int64_t year;
    std::int64_t month;
    QDate expected;
};

// Needs no documents, so it stands on plain GoogleTest and not on the model fixture.
class DatePredicatesStartTest : public testing::TestWithParam<StartCase>
{
};

TEST_P(DatePredicatesStartTest, MonthsRollIntoNeighbouringYears)
{
    const StartCase &c = GetParam();
    const std::optional<QDateTime> start = zqStartOfMonth(c.year, c.month, berlin());
    // Stops the test on an empty result, since the next line dereferences it.
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, QDateTime(c.expected, QTime(0, 0), berlin().timeZone()));
}

// The expected dates follow from counting months as year * 12 + month - 1 and dividing by 12,
// rounding down. For 2024 and -12 that is 24288 - 13 = 24275, which gives year 2022 and remainder
// 11, so December 2022. Month 0 gives 24287, so December 2023. The names become parts of test
// names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Months,
    DatePredicatesStartTest,
    testing::Values(StartCase{"January", 2024, 1, QDate(2024, 1, 1)},
                    StartCase{"December", 2024, 12, QDate(2024, 12, 1)},
                    StartCase{"ThirteenIsNextJanuary", 2024, 13, QDate(2025, 1, 1)},
                    StartCase{"ZeroIsLastDecember", 2024, 0, QDate(2023, 12, 1)},
                    StartCase{"MinusElevenIsLastJanuary", 2024, -11, QDate(2023, 1, 1)},
                    StartCase{"MinusTwelveIsDecemberTwoBack", 2024, -12, QDate(2022, 12, 1)},
                    StartCase{"TwentyFiveIsTwoYearsOn", 2024, 25, QDate(2026, 1, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

// Midnight on 1 January is a different instant in each zone: Berlin is an hour ahead of UTC in
// winter, giving 23:00 the day before, and New York five hours behind, giving 05:00.
TEST(DatePredicatesStartOfMonthTest, FollowsTheCalendarsTimeZone)
{
    const std::optional<QDateTime> inBerlin = zqStartOfMonth(2024, 1, berlin());
    const std::optional<QDateTime> inNewYork = zqStartOfMonth(2024, 1, newYork());
    ASSERT_TRUE(inBerlin && inNewYork);
    EXPECT_EQ(inBerlin->toUTC(), QDateTime(QDate(2023, 12, 31), QTime(23, 0), Qt::UTC));
    EXPECT_EQ(inNewYork->toUTC(), QDateTime(QDate(2024, 1, 1), QTime(5, 0), Qt::UTC));
}

TEST(DatePredicatesStartOfMonthTest, YearsBeyondTheCalendarGiveNone)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // Three thousand million fits the 64-bit parameter but not the 32-bit int that QDate takes as
    // a year, so simply narrowing it would end in some unrelated year.
    EXPECT_FALSE(zqStartOfMonth(3'000'000'000, 1, berlin()));
    EXPECT_FALSE(zqStartOfMonth(max, 13, berlin())); // the year would overflow
    // Taking 1 from this month to count from zero would already overflow, so the limits have to be
    // checked before the arithmetic.
    EXPECT_FALSE(zqStartOfMonth(2024, min, berlin()));
    // Here the division itself is harmless, but the result is a year of about 7.7 * 10^17, far
    // beyond the calendar.
    EXPECT_FALSE(zqStartOfMonth(2024, max, berlin()));
}

// The two excluded documents sit right at the edges: one exactly on the end bound, the other a
// minute before the start. An end bound that was included would let the January document in.
TEST_F(DatePredicatesTest, DecemberEndsAtTheFirstInstantOfJanuary)
{
    addDocument(QStringLiteral("a-first-instant"), local(2024, 12, 1));
    addDocument(QStringLiteral("b-last-minute"), local(2024, 12, 31, 23, 59));
    addDocument(QStringLiteral("c-next-january"), local(2025, 1, 1));
    addDocument(QStringLiteral("d-november"), local(2024, 11, 30, 23, 59));
    EXPECT_EQ(matching(zqPredicateWithYear(2024, 12, false, berlin())),
              (QStringList{QStringLiteral("a-first-instant"), QStringLiteral("b-last-minute")}));
}

// One document just inside and one just outside the range. The numbers also choose which overload
// the test calls.
struct RangeCase {
    const char *name;
    std::int64_t year;
    std::int64_t month; // 0: the whole year
    // 0 picks the overload that takes no count; other values, negative ones too, are passed on as
    // the count.
    std::int64_t months;
    QDateTime inside;
    QDateTime outside;
};

// The parameter comes through WithParamInterface because the fixture already brings GoogleTest's
// Test base; TestWithParam would add a second one.
class DatePredicatesRangeTest : public DatePredicatesTest, public testing::WithParamInterface<RangeCase>
{
};

TEST_P(DatePredicatesRangeTest, RangeHoldsItsStartAndNotItsEnd)
{
    const RangeCase &c = GetParam();
    addDocument(QStringLiteral("inside"), c.inside);
    addDocument(QStringLiteral("outside"), c.outside);
    // Month 0 is a marker for the year overload here and is not passed on as a month. The false
    // argument selects the document date, not the payment date.
    const Predicate predicate = c.month == 0 ? zqPredicateWithYear(c.year, false, berlin())
                                : c.months == 0
                                    ? zqPredicateWithYear(c.year, c.month, false, berlin())
                                    : zqPredicateWithYear(c.year, c.month, c.months, false, berlin());
    EXPECT_EQ(matching(predicate), QStringList{QStringLiteral("inside")});
}

// Three months from November 2024 are November, December and January, so the range ends on 1
// February 2025. March 2024 is an hour short in Berlin because the clocks go forward on the 31st:
// an end found by adding 31 times 24 hours would fall at 01:00 on 1 April and wrongly take in the
// outside document.
INSTANTIATE_TEST_SUITE_P(
    Ranges,
    DatePredicatesRangeTest,
    testing::Values(
        RangeCase{"LeapFebruaryHasDay29", 2024, 2, 0, local(2024, 2, 29, 12), local(2024, 3, 1)},
        RangeCase{"CommonFebruaryEndsOnMarch1", 2023, 2, 0, local(2023, 2, 28, 23, 59), local(2023, 3, 1)},
        RangeCase{"YearStartsOnJanuary1", 2024, 0, 0, local(2024, 1, 1), local(2023, 12, 31, 23, 59)},
        RangeCase{"YearEndsBeforeNextJanuary1", 2024, 0, 0, local(2024, 12, 31, 23, 59), local(2025, 1, 1)},
        RangeCase{"ThreeMonthsCrossTheYear", 2024, 11, 3, local(2025, 1, 31, 23, 59), local(2025, 2, 1)},
        RangeCase{"ZeroMonthsIsOneMonth", 2024, 5, 0, local(2024, 5, 31, 23, 59), local(2024, 6, 1)},
        RangeCase{"NegativeMonthsIsOneMonth", 2024, 5, -2, local(2024, 5, 1), local(2024, 6, 1)},
        RangeCase{"MonthThirteenIsNextJanuary", 2024, 13, 0, local(2025, 1, 15), local(2024, 12, 15)},
        RangeCase{"SummerTimeMonth", 2024, 3, 0, local(2024, 3, 31, 23, 59), local(2024, 4, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DatePredicatesTest, NumberOfMonthsBelowOneGivesOneMonth)
{
    addDocument(QStringLiteral("may"), local(2024, 5, 20));
    addDocument(QStringLiteral("june"), local(2024, 6, 1));
    // Taken literally, a count of 0 would end the range where it starts and a negative one before
    // that, so nothing would match. The June document sits exactly on the end of the one month
    // expected instead.
    for (std::int64_t months : {0, -1, -100}) {
        SCOPED_TRACE(months);
        EXPECT_EQ(matching(zqPredicateWithYear(2024, 5, months, false, berlin())),
                  QStringList{QStringLiteral("may")});
    }
}

// The range expected around date, holding start but not end.
struct StepCase {
    const char *name;
    QDateTime date;
    std::int64_t step;
    QDateTime start;
    QDateTime end;
};

class DatePredicatesStepTest : public DatePredicatesTest, public testing::WithParamInterface<StepCase>
{
};

TEST_P(DatePredicatesStepTest, StepHoldingTheDate)
{
    const StepCase &c = GetParam();
    addDocument(QStringLiteral("a-start"), c.start);
    addDocument(QStringLiteral("b-date"), c.date);
    // One millisecond inside the end, so the test also fails if dates lose their milliseconds on
    // the way to the store.
    addDocument(QStringLiteral("c-before-end"), c.end.addMSecs(-1));
    addDocument(QStringLiteral("d-end"), c.end);
    addDocument(QStringLiteral("e-before-start"), c.start.addMSecs(-1));
    EXPECT_EQ(
        matching(zqPredicateForDate(c.date, c.step, false, berlin())),
        (QStringList{QStringLiteral("a-start"), QStringLiteral("b-date"), QStringLiteral("c-before-end")}));
}

// Steps are counted from January of the date's year: the month index from 0 is rounded down to a
// multiple of the step. May has index 4, and with step 3 that gives 3, so April to July. December
// has index 11, and with step 5 that gives 10, so November, and five months on is April of the
// next year. A step that doesn't divide 12 thus runs over the year's end, while the next year
// starts counting from January again.
INSTANTIATE_TEST_SUITE_P(
    Steps,
    DatePredicatesStepTest,
    testing::Values(
        StepCase{"Month", local(2024, 5, 15, 10), 1, local(2024, 5, 1), local(2024, 6, 1)},
        StepCase{"QuarterOfMay", local(2024, 5, 15, 10), 3, local(2024, 4, 1), local(2024, 7, 1)},
        StepCase{"QuarterOfDecember", local(2024, 12, 31, 23), 3, local(2024, 10, 1), local(2025, 1, 1)},
        StepCase{"HalfYear", local(2024, 6, 30, 23), 6, local(2024, 1, 1), local(2024, 7, 1)},
        StepCase{"Year", local(2024, 5, 15, 10), 12, local(2024, 1, 1), local(2025, 1, 1)},
        StepCase{"FiveRunsIntoNextYear", local(2024, 12, 2), 5, local(2024, 11, 1), local(2025, 4, 1)},
        StepCase{"FiveSecondStep", local(2024, 6, 1), 5, local(2024, 6, 1), local(2024, 11, 1)},
        StepCase{"ZeroStepIsOneMonth", local(2024, 5, 15, 10), 0, local(2024, 5, 1), local(2024, 6, 1)},
        StepCase{"NegativeStepIsOneMonth", local(2024, 2, 29), -3, local(2024, 2, 1), local(2024, 3, 1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DatePredicatesTest, StepUsesTheDatesMonthInTheCalendarsZone)
{
    // 1 April 03:00 in Berlin is still 31 March in New York: the quarter follows the calendar asked.
    const QDateTime date = local(2024, 4, 1, 3);
    // Both documents lie in the middle of their month, so the hours between the two zones can't
    // carry them over a quarter's edge. Only the quarter chosen for the date, 21:00 on 31 March in
    // New York, decides which one matches.
    addDocument(QStringLiteral("march"), local(2024, 3, 15, 12, 0, newYork()));
    addDocument(QStringLiteral("april"), local(2024, 4, 15, 12));
    EXPECT_EQ(matching(zqPredicateForDate(date, 3, false, berlin())), QStringList{QStringLiteral("april")});
    EXPECT_EQ(matching(zqPredicateForDate(date, 3, false, newYork())), QStringList{QStringLiteral("march")});
}

// The first two documents have one date inside May and the other outside it, in opposite ways, so
// reading the wrong key swaps the answers.
TEST_F(DatePredicatesTest, PaymentDateFlagSwitchesTheKey)
{
    addDocument(QStringLiteral("dated-in-paid-after"), local(2024, 5, 10), local(2024, 6, 3));
    addDocument(QStringLiteral("dated-before-paid-in"), local(2024, 4, 28), local(2024, 5, 2));
    addDocument(QStringLiteral("dated-in-unpaid"), local(2024, 5, 20));
    EXPECT_EQ(matching(zqPredicateWithYear(2024, 5, false, berlin())),
              (QStringList{QStringLiteral("dated-in-paid-after"), QStringLiteral("dated-in-unpaid")}));
    EXPECT_EQ(matching(zqPredicateWithYear(2024, 5, true, berlin())),
              QStringList{QStringLiteral("dated-before-paid-in")});
    EXPECT_EQ(matching(zqPredicateForDate(local(2024, 5, 1), 1, true, berlin())),
              QStringList{QStringLiteral("dated-before-paid-in")});
    // The range is wide enough for all the dates used here, so the unpaid document can be absent
    // only because it has no payment date.
    EXPECT_EQ(matching(zqBetweenWithStart(local(2000, 1, 1), local(2100, 1, 1), true)),
              (QStringList{QStringLiteral("dated-before-paid-in"), QStringLiteral("dated-in-paid-after")}));
}

// The document is one instant, 02:00 on 1 January 2025 in Berlin. The year it belongs to comes
// from the calendar passed in, not from the zone its date was made with.
TEST_F(DatePredicatesTest, SameYearGivesOtherBoundsInAnotherTimeZone)
{
    // 31 December 2024 20:00 in New York is already 2025 in Berlin.
    addDocument(QStringLiteral("new-years-eve"), local(2024, 12, 31, 20, 0, newYork()));
    EXPECT_EQ(matching(zqPredicateWithYear(2024, false, newYork())),
              QStringList{QStringLiteral("new-years-eve")});
    EXPECT_EQ(matching(zqPredicateWithYear(2024, false, berlin())), QStringList());
    EXPECT_EQ(matching(zqPredicateWithYear(2025, false, berlin())),
              QStringList{QStringLiteral("new-years-eve")});
}

TEST_F(DatePredicatesTest, BetweenIncludesStartExcludesEndAndStartAfterEndMatchesNothing)
{
    addDocument(QStringLiteral("at-start"), local(2024, 3, 1, 12));
    addDocument(QStringLiteral("at-end"), local(2024, 3, 2, 12));
    EXPECT_EQ(matching(zqBetweenWithStart(local(2024, 3, 1, 12), local(2024, 3, 2, 12), false)),
              QStringList{QStringLiteral("at-start")});
    // Reversed bounds are not swapped: no date is both on or after 2 March and before 1 March.
    EXPECT_EQ(matching(zqBetweenWithStart(local(2024, 3, 2, 12), local(2024, 3, 1, 12), false)),
              QStringList());
}

TEST_F(DatePredicatesTest, RangeThatCannotBeFormedIsLoggedAndMatchesNothing)
{
    // A document must be there, or an empty answer would prove nothing.
    addDocument(QStringLiteral("any"), local(2024, 5, 1));
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();

    // The predicates are formed while this table is built, so a range that can't be formed must
    // still give a usable predicate that a fetch can run.
    const struct {
        const char *name;
        Predicate predicate;
    } cases[] = {
        {"YearBeyondCalendar", zqPredicateWithYear(3'000'000'000, false, berlin())},
        {"MonthBeyondCalendar", zqPredicateWithYear(2024, max, false, berlin())},
        {"MonthsOverflow", zqPredicateWithYear(2024, 5, max, false, berlin())},
        {"InvalidDate", zqPredicateForDate(QDateTime(), 3, false, berlin())},
        {"InvalidBound", zqBetweenWithStart(QDateTime(), local(2025, 1, 1), false)},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matching(c.predicate), QStringList());
    }
    // Created after the table, so that it is up for just one forming. The result of the call is
    // dropped: the warning has to come from forming the predicate, not from fetching with it.
    const ZqLogRecorder recorder;
    zqPredicateWithYear(3'000'000'000, 1, false, berlin());
    EXPECT_EQ(recorder.messages(ZqLogLevel_warning, QStringLiteral("#predicate Cannot form")).size(), 1)
        << recorder.messages().join(u'\n').toStdString();
}

// The expected matches are those of a case-sensitive search for the quoted uid, a colon and true.
// Both quotes count: the closing one keeps out tag10 and the opening one xtag1. A blank after the
// colon is no match either, so tags have to be stored as compact JSON.
TEST_F(DatePredicatesTest, TagContainsMatchesOnlyTheExactUidSetToTrue)
{
    addDocument(QStringLiteral("a-tagged"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag1":true})"));
    addDocument(QStringLiteral("b-among-others"),
                local(2024, 1, 1),
                {},
                QStringLiteral(R"({"tag0":true,"tag1":true})"));
    addDocument(QStringLiteral("c-longer-uid"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag10":true})"));
    addDocument(QStringLiteral("d-longer-prefix"),
                local(2024, 1, 1),
                {},
                QStringLiteral(R"({"xtag1":true})"));
    addDocument(QStringLiteral("e-false"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag1":false})"));
    addDocument(QStringLiteral("f-blank"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag1": true})"));
    addDocument(QStringLiteral("g-case"), local(2024, 1, 1), {}, QStringLiteral(R"({"TAG1":true})"));
    addDocument(QStringLiteral("h-untagged"), local(2024, 1, 1));
    EXPECT_EQ(matching(zqTagContains(QStringLiteral("tag1"))),
              (QStringList{QStringLiteral("a-tagged"), QStringLiteral("b-among-others")}));
}

// Untagged means no text or exactly the empty object. An object that holds just false entries is
// left out, although no tag is set in it.
TEST_F(DatePredicatesTest, UntaggedMatchesNilAndEmptyObjectOnly)
{
    addDocument(QStringLiteral("a-nil"), local(2024, 1, 1));
    addDocument(QStringLiteral("b-empty"), local(2024, 1, 1), {}, QStringLiteral("{}"));
    addDocument(QStringLiteral("c-only-false"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag1":false})"));
    addDocument(QStringLiteral("d-tagged"), local(2024, 1, 1), {}, QStringLiteral(R"({"tag1":true})"));
    EXPECT_EQ(matching(zqUntaggedPredicate()),
              (QStringList{QStringLiteral("a-nil"), QStringLiteral("b-empty")}));
    // The only-false document is neither untagged nor carrying its tag.
    EXPECT_EQ(matching(zqTagContains(QStringLiteral("tag1"))), QStringList{QStringLiteral("d-tagged")});
    // Compares addresses: the function has to hand out one shared predicate, not a new one for
    // each call.
    EXPECT_EQ(&zqUntaggedPredicate(), &zqUntaggedPredicate());
}

TEST_F(DatePredicatesTest, AndOrCombineInOrder)
{
    addDocument(QStringLiteral("may-tagged"), local(2024, 5, 2), {}, QStringLiteral(R"({"t":true})"));
    addDocument(QStringLiteral("may-untagged"), local(2024, 5, 3));
    addDocument(QStringLiteral("june-tagged"), local(2024, 6, 2), {}, QStringLiteral(R"({"t":true})"));
    const Predicate may = zqPredicateWithYear(2024, 5, false, berlin());
    const Predicate tagged = zqTagContains(QStringLiteral("t"));
    EXPECT_EQ(matching(zqAndPredicate(may, tagged)), QStringList{QStringLiteral("may-tagged")});
    // The document that meets both conditions appears once in the result.
    EXPECT_EQ(matching(zqOrPredicate(may, tagged)),
              (QStringList{QStringLiteral("june-tagged"),
                           QStringLiteral("may-tagged"),
                           QStringLiteral("may-untagged")}));
    const Predicate both = zqAndPredicate(may, tagged);
    ASSERT_EQ(both.kind(), Predicate::Kind::andPredicate);
    // Guards the two index accesses that follow.
    ASSERT_EQ(both.subpredicates().size(), 2);
    // Swapped operands would fetch the same documents, so the order is checked on the predicate
    // itself, through the descriptions of its parts.
    EXPECT_EQ(both.subpredicates()[0].description(), may.description());
    EXPECT_EQ(both.subpredicates()[1].description(), tagged.description());
    EXPECT_EQ(zqOrPredicate(may, tagged).kind(), Predicate::Kind::orPredicate);
}

} // namespace
