// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The records a request matches, counted by one property's value: texts by their stored text, dates kept
// one per record (milliseconds since 1970, in no order). Only text and date properties can be grouped.
struct ValueGroups {
    QHash<QString, std::int64_t> byText;
    std::vector<qint64> dates;
    // The records without a value.
    std::int64_t withoutValue = 0;
};

// The number of records a request matches, those records grouped by each property asked for (in the
// order asked), and for each condition the number of records of the request's entity matching it, read in
// the same pass. A condition the database cannot judge (one reading a key computed in memory) has no
// number from the store.
struct ValueRowsAndCounts {
    std::int64_t rowCount = 0;
    std::vector<ValueGroups> groups;
    std::vector<std::optional<std::int64_t>> counts;
};
