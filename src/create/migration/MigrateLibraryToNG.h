// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/migration/MigrationProgress.h"

#include <QString>
#include <QUrl>

#include <optional>

// What a finished migration wrote.
struct MigrationSummary {
    QString clientId;
    qint64 records = 0;
    qint64 assets = 0;
};

// The name an old library's settings file keeps in the new library until its settings are taken over.
inline constexpr const char *oldSettingsFileName = "Settings.plist";

// Throws MigrationError(destinationIsSource) for the old folder itself, a place inside it and a folder
// holding it (links resolved): replacing any of them would lose the library being migrated; and
// ZqLibraryCreateError(notLocal) for a location that is no local folder.
void checkMigrationDestination(const QUrl &fromUrl, const QUrl &toUrl);

// Writes a complete new library at toUrl from the old library folder fromUrl ("Database.sqlite",
// "Documents", "Settings.plist"), which is only read: the notice file, the info file, the old settings
// file (sealed when there is a password), the assets and one first transaction with every migrated
// record. The checks come first: the old database must be a readable file, and toUrl must be a local
// place where nothing is yet that is neither the old folder, nor inside it, nor holds it. The library is
// written beside toUrl and renamed to it once complete; on failure that partial folder is discarded,
// nothing at toUrl or in the old folder is touched, the failure is logged as "Error migrating library: "
// and rethrown (MigrationError, ZqLibraryCreateError, or the failing step's error). Not on the main thread.
MigrationSummary migrateLibraryToNG(const QUrl &fromUrl,
                                    const QUrl &toUrl,
                                    const std::optional<QString> &password,
                                    const MigrationProgress &progress = {});
