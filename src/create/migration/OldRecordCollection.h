// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/migration/MigrationProgress.h"
#include "foundation/ZqJsonValue.h"

#include <QString>

class LegacyStore;
class ZqStorage;

// What one collection of an old library made: the records for the new library's first transaction
// (categories, contacts, documents, tags, in that order) and the number of asset files written.
struct OldRecordCollection {
    ZqJsonValue::Array records;
    qint64 assetCount = 0;
};

// Converts the old store's categories, senders (as contacts), documents and tags into records of the
// current model, and copies each document's stored file and original file from the old "Documents" folder
// into the new library as dense asset files of the client (sealed when the storage holds a key). Old uids
// are kept, so references between the records still hold. A stored file that is missing, unreadable,
// shorter than 5 bytes, named by an unsafe uid or not writable is skipped with a warning, and its
// document gets a null asset. Throws MigrationError(cancelled) when progress asks to stop; nothing else.
// Any thread but the main one (it reads and writes every file).
OldRecordCollection collectOldRecords(const LegacyStore &store,
                                      const QString &documentsFolder,
                                      ZqStorage &storage,
                                      const QString &clientId,
                                      const MigrationProgress &progress = {});
