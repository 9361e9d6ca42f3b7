// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>

#include <optional>

class ManagedObject;

// The record JSON of any stored record, by the kind its entity names (toJsonRecord() of its schema);
// none for a null object or a record without a uid. On the queue of the record's context.
std::optional<ZqJsonValue> zqRecordJson(ManagedObject *object);

// Appends zqJSONStringUtf8 of that JSON to `out`; false, appending nothing, where there is none. A
// document's record is written as it is read, with no JSON tree made.
bool zqAppendRecordJson(QByteArray &out, ManagedObject *object, bool stripNil);
