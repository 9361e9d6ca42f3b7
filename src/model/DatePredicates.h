// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqCalendar.h"
#include "platform/store/Predicate.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Document predicates that the source tree, the list filters, the web app and sync combine: tag
// membership, untagged documents, AND / OR of two predicates, and half-open time ranges (start included,
// end excluded) on a document's "date" or, when the payment date is significant, its "paymentDate". The
// ranges are formed in the calendar given, by default the user's time zone as it is when the predicate is
// made. A range whose bounds cannot be formed (a year outside the calendar, an invalid date) is logged and
// matches no document: a period filter that silently matched everything would show, export or sync records
// that lie outside the period. Pure functions; any thread.

// The document carries the tag: its `tagsJson` text holds "<uid>":true exactly, as the tag writer stores it
// (no blank after the colon). The quotes keep a uid from matching a longer one that contains it, and an
// entry set to false never matches.
Predicate zqTagContains(const QString &tagUid);

// Documents without tags: `tagsJson` nil or "{}". Made once.
const Predicate &zqUntaggedPredicate();

// The AND / OR of the predicate and the other, in this order.
Predicate zqAndPredicate(const Predicate &predicate, const Predicate &other);
Predicate zqOrPredicate(const Predicate &predicate, const Predicate &other);

// The first moment of day 1 of the month in the calendar's zone; months outside 1 to 12 roll into the
// neighbouring years (month 13 is January of the next year, month 0 December of the year before). None
// when the calendar has no such day (a year beyond its range; there is no year 0).
std::optional<QDateTime> zqStartOfMonth(std::int64_t year,
                                        std::int64_t month,
                                        const ZqCalendar &calendar = ZqCalendar::current());

// The calendar year.
Predicate zqPredicateWithYear(std::int64_t year,
                              bool paymentDateSignificant,
                              const ZqCalendar &calendar = ZqCalendar::current());

// The month (1 to 12) of the year.
Predicate zqPredicateWithYear(std::int64_t year,
                              std::int64_t andMonth,
                              bool paymentDateSignificant,
                              const ZqCalendar &calendar = ZqCalendar::current());

// That many months from the month; fewer than 1 gives one month.
Predicate zqPredicateWithYear(std::int64_t year,
                              std::int64_t andMonth,
                              std::int64_t forNumberOfMonths,
                              bool paymentDateSignificant,
                              const ZqCalendar &calendar = ZqCalendar::current());

// The step of months that holds the date: steps start in January and follow each other without gaps (1
// the month, 3 the quarter, 6 the half-year, 12 the year; a step that does not divide 12 runs on into the
// next year from its last start in the date's year). A step below 1 counts as 1.
Predicate zqPredicateForDate(const QDateTime &date,
                             std::int64_t stepMode,
                             bool paymentDateSignificant,
                             const ZqCalendar &calendar = ZqCalendar::current());

// From start to end as given; a start after the end matches nothing.
Predicate zqBetweenWithStart(const QDateTime &start, const QDateTime &end, bool paymentDateSignificant);
