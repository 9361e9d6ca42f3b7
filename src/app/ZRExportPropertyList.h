// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>

#include <optional>

// The value as an XML property list, version 1.0, UTF-8: objects become dictionaries, arrays arrays,
// texts strings, Booleans Booleans, integers integers, other numbers reals, binary data data. Null and nil
// members are left out, as a property list cannot hold them. None when the top is not an object or array.
// Stateless; any thread.
std::optional<QByteArray> zqPropertyListXml(const ZqJsonValue &value);
