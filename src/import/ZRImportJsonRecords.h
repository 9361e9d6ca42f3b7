// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

#include <optional>

class ManagedObjectContext;

// The "id" of a JSON record as a document uid. Records come from outside, and their id is stored as the
// document's uid and synced to other machines, so only a plain id of 1 to 64 letters, digits, ".", "_" or
// "-" is taken; any other value (a number, a path, a text of another form) gives none, and the record then
// makes a document of a new uid.
std::optional<QString> zqRecordUidFromJSON(const ZqJsonValue::Object &record);

// True when a record of another kind than a document (category, contact, tag, document type, source)
// holds the uid, deleted ones included: such an id is refused too, as uids are unique across kinds. On any
// thread; waits for the context's queue.
bool zqUidIsTakenByAnotherKind(ManagedObjectContext &context, const QString &uid);
