// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

#include <QDateTime>

// A period of the journal: a financial year, or one of its months, quarters, trimesters, semesters or
// weeks. Besides its filter it knows the period one step earlier and its length, for comparisons on the
// dashboard.
class ZRJournalTreeObject : public ZRTreeObject
{
public:
    explicit ZRJournalTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRTreeObject(title)
    {
    }

    QString titleDashboard() const override { return privateTitleDashboard.value_or(title()); }

    // The same period one step earlier; none when its start cannot be formed.
    std::optional<Predicate> predicatePreviousPeriod;
    std::optional<QDateTime> periodStartDate;
    std::optional<int> periodDays;
    // The title with the financial year ("January 2023"), where the bare title would be ambiguous.
    std::optional<QString> privateTitleDashboard;
};
