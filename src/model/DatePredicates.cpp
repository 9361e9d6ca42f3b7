// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DatePredicates.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqLogger.h"

#include <QDate>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Builds the predicates that filter documents by tag and period. Year, month and step filters are
// all reduced to a first month and a number of months; monthRange turns these into two instants
// through zqStartOfMonth, and rangePredicate compares the chosen date key with them. A bound that
// cannot be formed ends in a predicate that matches nothing, not in a range open at one side.
QString dateKey(bool paymentDateSignificant)
{
    return paymentDateSignificant ? u"paymentDate"_s : u"date"_s;
}

Predicate rangePredicate(const QDateTime &start, const QDateTime &end, bool paymentDateSignificant)
{
    const QString key = dateKey(paymentDateSignificant);
    // The key fills both %K places, so one attribute is tested against both bounds. Midnight of 1
    // April ends March's range and starts April's, and so falls in April alone.
    return Predicate::fromFormat(u"%K >= %@ AND %K < %@"_s, {key, start, key, end});
}

// The range of months [year-month, year-(month + count)), or the empty match when a bound is missing.
Predicate monthRange(std::int64_t year,
                     std::int64_t month,
                     std::int64_t count,
                     bool paymentDateSignificant,
                     const ZqCalendar &calendar)
{
    std::int64_t endMonth = 0;
    const std::optional<QDateTime> start = zqStartOfMonth(year, month, calendar);
    // The end is the start of the month after the last one, so month lengths do not matter: month
    // 11 with count 3 gives 14, February of the next year. An overflowing sum counts as a missing
    // bound.
    const std::optional<QDateTime> end = __builtin_add_overflow(month, count, &endMonth)
                                             ? std::nullopt
                                             : zqStartOfMonth(year, endMonth, calendar);
    if (!start || !end) {
        zqLogWarning(
            u"#predicate Cannot form the date range of %1 month(s) from %2-%3; it matches no document"_s
                .arg(count)
                .arg(year)
                .arg(month));
        return Predicate::falsePredicate();
    }
    return rangePredicate(*start, *end, paymentDateSignificant);
}

// Floor division and remainder, so that month 0 is December of the year before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t quotient = a / b;
    // C++ division rounds towards zero: -1 / 12 gives 0 with remainder -1. The signs differ, so
    // the quotient is lowered to -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

} // namespace

Predicate zqTagContains(const QString &tagUid)
{
    return Predicate::fromFormat(u"tagsJson CONTAINS %@"_s, {QString(u"\""_s + tagUid + u"\":true"_s)});
}

const Predicate &zqUntaggedPredicate()
{
    // The static lives until the program ends, so callers may keep the returned reference.
    static const Predicate predicate = zqOrPredicate(Predicate::fromFormat(u"tagsJson == nil"_s),
                                                     Predicate::fromFormat(u"tagsJson == %@"_s, {u"{}"_s}));
    return predicate;
}

Predicate zqAndPredicate(const Predicate &predicate, const Predicate &other)
{
    return Predicate::andPredicate({predicate, other});
}

Predicate zqOrPredicate(const Predicate &predicate, const Predicate &other)
{
    return Predicate::orPredicate({predicate, other});
}

std::optional<QDateTime> zqStartOfMonth(std::int64_t year, std::int64_t month, const ZqCalendar &calendar)
{
    if (month == std::numeric_limits<std::int64_t>::min())
        return std::nullopt; // month - 1 would overflow
    // Months are counted from 0 here. Month 0 becomes -1, which gives a shift of -1 year and
    // resolved month 12; month 13 becomes 12, a shift of 1 and month 1.
    const std::int64_t yearShift = floorDiv(month - 1, 12);
    std::int64_t resolvedYear = 0;
    // The range is checked before the cast to int below, which could turn a far year into a
    // different one.
    if (__builtin_add_overflow(year, yearShift, &resolvedYear)
        || resolvedYear < std::numeric_limits<int>::min() || resolvedYear > std::numeric_limits<int>::max())
        return std::nullopt;
    const int resolvedMonth = static_cast<int>(month - 1 - yearShift * 12) + 1;
    const QDate day(static_cast<int>(resolvedYear), resolvedMonth, 1);
    if (!day.isValid())
        return std::nullopt;
    // The calendar supplies the day's first moment, since in some zones a clock change skips
    // midnight.
    const QDateTime start = calendar.startOfDay(day);
    if (!start.isValid())
        return std::nullopt;
    return start;
}

Predicate zqPredicateWithYear(std::int64_t year, bool paymentDateSignificant, const ZqCalendar &calendar)
{
    // Month 1 plus 12 gives month 13, so the end is 1 January of the next year.
    return monthRange(year, 1, 12, paymentDateSignificant, calendar);
}

Predicate zqPredicateWithYear(std::int64_t year,
                              std::int64_t andMonth,
                              bool paymentDateSignificant,
                              const ZqCalendar &calendar)
{
    return monthRange(year, andMonth, 1, paymentDateSignificant, calendar);
}

Predicate zqPredicateWithYear(std::int64_t year,
                              std::int64_t andMonth,
                              std::int64_t forNumberOfMonths,
                              bool paymentDateSignificant,
                              const ZqCalendar &calendar)
{
    // A count of 0 would make start and end equal and match nothing; a negative one would put the
    // end first.
    return monthRange(year,
                      andMonth,
                      forNumberOfMonths < 1 ? 1 : forNumberOfMonths,
                      paymentDateSignificant,
                      calendar);
}

Predicate zqPredicateForDate(const QDateTime &date,
                             std::int64_t stepMode,
                             bool paymentDateSignificant,
                             const ZqCalendar &calendar)
{
    if (!date.isValid()) {
        zqLogWarning(u"#predicate Cannot form a date range around an invalid date; it matches no document"_s);
        return Predicate::falsePredicate();
    }
    // A step of 0 would divide by zero and a negative one would run backwards; the callers mean months.
    const std::int64_t step = stepMode < 1 ? 1 : stepMode;
    // Year and month are read in the same calendar that forms the bounds; otherwise a date near
    // midnight could land in a neighbouring month.
    const std::int64_t year = yearOfCommonEra(date, calendar);
    const std::int64_t monthIndex = monthOfYear(date, calendar) - 1;
    // Integer division finds the start of the step. May has index 4, and step 3 gives 4 / 3 * 3 +
    // 1 = 4, so April up to 1 July. With step 5, December gives month 11 and the range runs to 1
    // April.
    const std::int64_t first = (monthIndex / step) * step + 1;
    return monthRange(year, first, step, paymentDateSignificant, calendar);
}

Predicate zqBetweenWithStart(const QDateTime &start, const QDateTime &end, bool paymentDateSignificant)
{
    if (!start.isValid() || !end.isValid()) {
        zqLogWarning(u"#predicate Cannot form a date range with an invalid bound; it matches no document"_s);
        return Predicate::falsePredicate();
    }
    return rangePredicate(start, end, paymentDateSignificant);
}
