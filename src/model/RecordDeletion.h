// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ManagedObject;

// Marks a contact, category, tag or other record deleted (and archived) through its own kind, so that a
// contact or a category also leaves the documents that name it and the title cache. On the record's
// context's queue.
void zqMarkRecordDeleted(ManagedObject *record);
