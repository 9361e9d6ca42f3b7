// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/migration/MigrateLibraryToNG.h"

#include "create/ZqLibraryCreateError.h"
#include "create/ZqNewLibrary.h"
#include "create/migration/MigrationError.h"
#include "create/migration/OldRecordCollection.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMoveToTrash.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageError.h"
#include "library/ZqStorageSystem.h"
#include "platform/legacystore/LegacyStore.h"
#include "sync/SyncInitialTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Moves an old library into a new one without writing to the old folder. migrateLibraryToNG checks
// source and destination, opens the old database, and fills a staging folder beside the
// destination. The order there matters: the info file yields the checksum that the transaction
// needs, and collecting the old records comes before writing the transaction that holds them. A
// final rename puts the folder in place. Errors after the staging folder exists lead to its
// removal, and setup errors of the database are reported as a MigrationError.
std::unique_ptr<LegacyStore> openOldStore(const QString &sqlitePath)
{
    try {
        return std::make_unique<LegacyStore>(sqlitePath);
    } catch (const std::exception &error) {
        zqLogError(u"Error setupDorvane1CoreDataStack: "_s + zqDescribe(error));
        zqLogError(u"Could not setup CoreData stack for migration"_s);
        throw MigrationError(MigrationError::Case::coreDataStackSetupFailed);
    }
}

// The settings file travels as it is; in an encrypted library it is sealed like every other file, so
// that an unsealed one found there later can be told for a foreign one.
void copySettings(const QDir &from, ZqStorage &storage)
{
    const QString source = from.filePath(QString::fromLatin1(oldSettingsFileName));
    const QFileInfo info(source);
    // Missing settings are no error: the migration goes on without them.
    if (!info.isFile() || !info.isReadable()) {
        zqLogWarning(u"Settings.plist does not exist at "_s + QUrl::fromLocalFile(source).toString()
                     + u", skipping copy."_s);
        return;
    }
    try {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw ZqStorageError(ZqStorageError::Case::noData);
        const QByteArray bytes = file.readAll();
        storage.write({QString::fromLatin1(oldSettingsFileName)}, bytes);
    } catch (const std::exception &error) {
        // Logged and not rethrown, so unreadable or unwritable settings cost only the settings and
        // not the records and assets.
        zqLogError(u"Error copying Settings.plist: "_s + zqDescribe(error));
    }
}

// Used while another error is being handled, so a folder that cannot be removed is only logged and
// the first error stays the one reported.
void discardPartialFolder(const QString &path)
{
    // The Trash comes first, which keeps the partial result recoverable; deleting is the fallback
    // when the move fails.
    if (zqMoveToTrash(path))
        return;
    if (!QDir(path).removeRecursively())
        zqLogWarning(u"#migration Could not remove the unfinished library at "_s + path);
}

} // namespace

void checkMigrationDestination(const QUrl &fromUrl, const QUrl &toUrl)
{
    try {
        // The old library takes the role of the open library in this check, which covers the same
        // folder, a place inside it and a folder around it.
        zqCheckNewLibraryDestination(toUrl, fromUrl);
    } catch (const ZqLibraryCreateError &error) {
        // Only this case gets the migration's own error; others, such as a location that is not
        // local, pass through unchanged.
        if (error.errorCase() == ZqLibraryCreateError::Case::openLibrary)
            throw MigrationError(MigrationError::Case::destinationIsSource, toUrl);
        throw;
    }
}

MigrationSummary migrateLibraryToNG(const QUrl &fromUrl,
                                    const QUrl &toUrl,
                                    const std::optional<QString> &password,
                                    const MigrationProgress &progress)
{
    zqLogInfo(u"Migrating library from "_s + fromUrl.toString() + u" to "_s + toUrl.toString());
    // Stays empty until the staging folder has been created, so the handler below discards only a
    // folder this run made.
    std::optional<QString> staging;
    try {
        const QDir from(fromUrl.toLocalFile());
        const QString sqlitePath = from.filePath(u"Database.sqlite"_s);
        const QFileInfo sqlite(sqlitePath);
        if (!fromUrl.isLocalFile() || !sqlite.isFile() || !sqlite.isReadable()) {
            const QUrl sqliteUrl = QUrl::fromLocalFile(sqlitePath);
            zqLogError(u"SQLite file does not exist at "_s + sqliteUrl.toString());
            throw MigrationError(MigrationError::Case::sqliteFileNotFound, sqliteUrl);
        }
        checkMigrationDestination(fromUrl, toUrl);
        const QFileInfo existing(toUrl.toLocalFile());
        // exists() follows links and is false for a link whose target is gone, so the link itself
        // is tested too.
        if (existing.exists() || existing.isSymLink())
            throw ZqStorageError(ZqStorageError::Case::fileExists);
        const std::unique_ptr<LegacyStore> store = openOldStore(sqlitePath);
        zqLogInfo(u"CoreData stack setup successfully, starting migration..."_s);

        const QString workspaceId = zqNewUID();
        const QString clientId = zqNewUID();
        const QFileInfo destination(toUrl.toLocalFile());
        // Creates the parent folder if needed, because mkdir below makes just one level.
        zqEnsureFolder(QUrl::fromLocalFile(destination.absolutePath()));
        // Written beside its place and renamed there whole, as a new library is: a failure half way
        // leaves nothing at the destination that looks like a library.
        const QString stagingPath = destination.absoluteFilePath() + u".incomplete-"_s + zqNewUID();
        if (!QDir().mkdir(stagingPath))
            throw ZqStorageError(ZqStorageError::Case::writeFailed);
        // Recorded right after the folder exists, so that any later failure cleans it up.
        staging = stagingPath;
        ZqStorageSystem storage(QUrl::fromLocalFile(stagingPath));
        storage.setFileExtension(u".dat"_s);
        storage.writeReadme();
        // Must come before the settings and the records: the password is given to the storage
        // here, and the checksum goes into the transaction.
        const QString infoChecksum = storage.createInfoFile(workspaceId, clientId, password);
        zqLogInfo(u"Created info file at "_s + toUrl.toString() + u" with workspaceId: "_s + workspaceId
                  + u" and localClientId: "_s + clientId);
        copySettings(from, storage);

        zqLogInfo(u"Now for the changes..."_s);
        // Receives the storage and the client id along with the old "Documents" folder, since the
        // assets belong to the same new client as the transaction.
        const OldRecordCollection collection =
            collectOldRecords(*store, from.filePath(u"Documents"_s), storage, clientId, progress);
        const QByteArray transaction = transactionInitalChanges(collection.records, infoChecksum);
        // Index 0 is the new client's first transaction; it holds the whole set of migrated
        // records.
        const std::optional<QStringList> transactionPath = storage.transactionFilePath(clientId, 0);
        if (!transactionPath)
            throw ZqStorageError(ZqStorageError::Case::pathEmpty);
        storage.zqEncrypt(*transactionPath, transaction);
        // The last check for a cancel. It throws like any failure, so the staging folder is
        // discarded; once the rename is done the library stays.
        if (progress.cancelled())
            throw MigrationError(MigrationError::Case::cancelled);
        // The rename never replaces an item that appeared at the destination meanwhile.
        if (!QDir().rename(stagingPath, destination.absoluteFilePath()))
            throw ZqStorageError(destination.exists() ? ZqStorageError::Case::fileExists
                                                      : ZqStorageError::Case::writeFailed);
        zqLogInfo(u"Done. Migration completed successfully."_s);
        return {clientId, qint64(collection.records.size()), collection.assetCount};
    } catch (const std::exception &error) {
        if (staging)
            discardPartialFolder(*staging);
        // The cleanup runs before this entry, so a warning about a folder that could not be
        // removed appears ahead of the actual error in the log.
        zqLogError(u"Error migrating library: "_s + zqDescribe(error));
        throw;
    }
}
