// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "platform/store/AttributeDescription.h"

#include <optional>

class SqliteStatement;

// How values sit in the database: Booleans as 0 / 1, decimals as their canonical text (compared by the
// "DKDECIMAL" collation), dates as seconds since 1970 (a double, milliseconds exact), everything else as
// it is; nil as NULL.
StoreValue toStorageValue(AttributeType type, const StoreValue &value);

// The attribute's value from a result column in its storage form; NULL gives nil, or the default of a
// scalar.
StoreValue readColumn(const SqliteStatement &statement, int column, const AttributeDescription &attribute);

// The decimal a column's text holds, nullopt for a text that holds no number.
std::optional<Decimal> readDecimal(const SqliteStatement &statement, int column);
