#pragma once

#include "platform/store/AttributeDescription.h"

// How values sit in the database: Booleans as 0 / 1, decimals as their canonical text (compared by the
// "DKDECIMAL" collation), dates as seconds since 1970 (a double, milliseconds exact), everything else as
// it is; nil as NULL.
StoreValue toStorageValue(AttributeType type, const StoreValue &value);
