// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class ZRGroupTreeObject;
class ZRJournalTreeObject;
struct ZRTreeBuild;

// The journal section of the source tree: one node per financial year that holds live documents (newest
// first), under each its months, quarters, trimesters, semesters or weeks as the library's settings say,
// then the node of documents without date. Periods run on the document date, or on the payment date while
// the library says it is significant. Keeps no state; any thread, with every read of the build's context
// inside its perform-and-wait.

// Where the library's financial year starts and how the journal divides it.
struct ZRJournalSettings {
    bool paymentDateSignificant = false;
    int firstDay = 1;
    int firstMonth = 1;
    // Months per period (1, 3, 4, 6), or 52 for weeks; other values are read as 1.
    int mode = 1;

    // From the library's shared settings record; the defaults when the store is out of use.
    static ZRJournalSettings read(const ZRTreeBuild &build);
};

std::shared_ptr<ZRGroupTreeObject> addJournal(const ZRTreeBuild &build);
std::shared_ptr<ZRGroupTreeObject> addJournal(const ZRTreeBuild &build, const ZRJournalSettings &settings);

// The financial years, ascending, in which documents matching the predicate have a value of `key`. One
// ordered, limited query per year found (each skips to the next year's start on the key's index), so
// no document is loaded beyond the first of each year. Throws the store's error.
QList<int> fetchJournalYears(const Predicate &predicate,
                             const QString &key,
                             const ZRJournalSettings &settings,
                             const ZRTreeBuild &build);

// The start of financial year `year` ("2023" for the one from April 2023): the first day in the first
// month, clamped to that month's last day (a year from the 31st starts on 30 April in April). None when
// the calendar cannot form the day.
std::optional<QDateTime> zrFinancialYearStart(int year,
                                              const ZRJournalSettings &settings,
                                              const ZRTreeBuild &build);

// Appends the month, quarter, trimester or semester nodes of financial year `year` to `yearNode`.
void addPeriodNodes(ZRJournalTreeObject &yearNode,
                    int year,
                    int monthsPerPeriod,
                    const ZRJournalSettings &settings,
                    const QStringList &names,
                    const ZRTreeBuild &build);

// Appends the week nodes of the financial year [start, end): weeks start on the weekday of the year's
// start, the last one ends with the year.
void addWeekNodes(ZRJournalTreeObject &yearNode,
                  int year,
                  const QDateTime &start,
                  const QDateTime &end,
                  const ZRJournalSettings &settings,
                  const ZRTreeBuild &build);
