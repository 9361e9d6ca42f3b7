// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/SettingsSchema.h"

#include <optional>

class ManagedObjectContext;

// What the document's computed values read of the library's shared settings record: the record in the
// document's own context (so a private context sees its own unsaved changes), found by its fixed uid
// whether marked deleted or not. Never creates the record: a read must not insert and save a record
// behind the caller's back; without one every setting reads as unset. Caller on the context's queue.
std::optional<SettingsSchema> zqFindSharedSettings(ManagedObjectContext &moc);
