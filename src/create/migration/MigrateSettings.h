// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>

class LocalSchema;
class SettingsSchema;
class ZRDorvaneLibrary;
class ZqStorage;

// Writes an old library's settings (its settings file read as a dictionary) into the shared settings
// record and this machine's record, then marks the shared record as migrated. A value that is absent or
// not of the row's type takes the row's default; the previous generation's user defaults do not exist
// here, so their rows take the defaults too. Does not save. On the records' context queue.
void migrateSettings(SettingsSchema &shared, LocalSchema &local, const QVariantMap &oldSettings);

// Takes over the settings file that a migration left in the library folder of the storage, once per
// library: nothing when the shared record says it migrated or when there is no readable property list.
// In an encrypted library (the storage holds the key) only a file sealed with the key is read; an
// unsealed one, which this application never writes there, is left alone with a warning. The file is
// deleted after its values are written. True when the settings were taken over. Does not save. On the
// records' context queue.
bool migrateSettingsFile(SettingsSchema &shared, LocalSchema &local, ZqStorage &storage);

// migrateSettingsFile() for the open library's records and storage, when both records exist. Main thread,
// on the library's main-queue records.
void zqMigrateLibrarySettings(ZRDorvaneLibrary &library);
