// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

// The values of the records a request matches, each row in the order of the properties asked for, and for
// each condition the number of records of the request's entity matching it, read in the same pass. A
// condition the database cannot judge (one reading a key computed in memory) has no number from the store.
struct ValueRowsAndCounts {
    QList<QList<StoreValue>> rows;
    std::vector<std::optional<std::int64_t>> counts;
};
