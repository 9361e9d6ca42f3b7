// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class ManagedObjectContext;

// Writes what imports saved into a library's main context to its store, several imports in one save.
// Each call returns once a save of the main context that began after the call has ended, with that
// save's outcome. One caller at a time carries the save to the main context; the calls that arrive
// meanwhile wait and share the next one. Every save of the main context is one transaction of the
// store, one entry of the sync journal and one count of the documents, so imports finishing together are
// written together instead of one after another. Any thread; the main context must outlive the call.
class ImportStoreSaves
{
public:
    // False with the reason when the save that covered the call failed.
    static bool save(ManagedObjectContext &mainContext, QString *failure);
};
