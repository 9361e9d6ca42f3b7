// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

// Values of some attributes instead of records, from the saved rows only: one row per matching record,
// or per distinct combination (`distinct`), or per group with its size under the key "count"
// (`countPerGroup`, grouped by the properties).
struct ValueQuery {
    QStringList properties;
    bool distinct = false;
    bool countPerGroup = false;
};
