// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <optional>

class ManagedObject;

// The record JSON of any stored record, by the kind its entity names (toJsonRecord() of its schema);
// none for a null object or a record without a uid. On the queue of the record's context.
std::optional<ZqJsonValue> zqRecordJson(ManagedObject *object);
