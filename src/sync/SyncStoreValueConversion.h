// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/StoreValue.h"

#include <optional>

// Turning the values of remote changes into attribute values. Stateless; logs nothing; any thread.

// The value a change value gives an attribute of the declared type; nullopt when the type cannot hold it
// (text for a number, a number for a text, an array for anything). Null clears the attribute (a scalar
// one takes its default). Numbers keep their exact text on the way to a decimal; a day number gives a
// date; a Boolean attribute takes true, false, 0 and 1; a data attribute takes the Base64 text of its
// bytes; an object applied to a text or data attribute holding JSON is applied as a difference to the
// object held (`current`).
std::optional<StoreValue> syncStoreValue(const AttributeDescription &attribute,
                                         const ZqJsonValue &value,
                                         const StoreValue &current);
