// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>

#include <optional>

// The value of an XML property list that another application put on the clipboard, as a JSON tree: dates
// become date texts of the document JSON (local time with a literal Z, which the record reader reads back),
// data becomes binary data, integers and reals numbers with their exact text. Binary property lists are
// refused. None for anything that is not a well-formed XML property list; nesting is bounded. Stateless;
// any thread.
std::optional<ZqJsonValue> zqJsonFromPropertyList(const QByteArray &xml);
