// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStatusFile.h"

#include "foundation/FileManagerExtensions.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqAnyCodable.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageAppFolders.h"
#include "platform/crypto/ZqSha256.h"
#include "sync/SyncDecodingError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

namespace
{

// Locates, reads and replaces the files that a machine keeps for a library outside the library's
// folder, and decides at opening whether they still fit the library or must be rebuilt.
// loadOrCreateStatus takes the status from disk, holds it against the database file, the format
// version and the last transaction in the storage, and either returns it or empties the folder and
// starts a new client. The status file also works as a marker: loading removes it, so until it is
// written again the next opening finds none and rebuilds. Encoding and writing are separate steps,
// joined by writeSyncStatus.
constexpr QFile::Permissions privateFilePermissions = QFile::ReadOwner | QFile::WriteOwner;

QString statusFileName()
{
    // With the version in the name, a program of another database version looks for another file,
    // finds no status and rebuilds, which also clears the older files out of the folder.
    return QStringLiteral("status-%1.json").arg(syncDatabaseVersion);
}

QString databaseFileName()
{
    return QStringLiteral("database-%1.sqlite").arg(syncDatabaseVersion);
}

// The per-machine folder must be private whoever made it: it holds an encrypted library in the clear.
void makePrivateFolder(const QUrl &folderUrl)
{
    const QString path = zqFolderPath(folderUrl);
    if (path.isEmpty())
        return;
    // Only the parents are made here, for /a/b/c the folders up to /a/b; the last one is left to
    // zqEnsurePrivateFolder. Failures are logged and not passed on, so callers can't tell from
    // here whether the folder exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        zqLogWarning(QStringLiteral("#sync Could not create the local storage folder ") + path);
        return;
    }
    QString reason;
    if (!zqEnsurePrivateFolder(path, reason))
        zqLogWarning(QStringLiteral("#sync Could not make the local storage folder private: ") + path
                     + QStringLiteral(": ") + reason);
}

// The database and its companion files, when present, are narrowed to the user (links are left alone).
void makeDatabasePrivate(const QUrl &databaseUrl)
{
    const QString path = databaseUrl.toLocalFile();
    // SQLite's write-ahead log can hold committed pages that have not reached the main file yet,
    // so it needs the same protection as the database.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo info(path + suffix);
        // isFile() follows links, and so does changing permissions: without the second test the
        // change would land on the file that a link points to.
        if (info.isFile() && !info.isSymLink())
            QFile::setPermissions(path + suffix, privateFilePermissions);
    }
}

const QString writerLockFileName = QStringLiteral("sync.lock");
const QString unwrittenChangesFileName = QStringLiteral("unwritten-changes.json");

// Empties the folder for a rebuild; the writer lock stays, or the process that holds it would lose it.
void removeAllButWriterLock(const QUrl &folderUrl)
{
    const QString path = zqFolderPath(folderUrl);
    const QFileInfo folder(path);
    // Only a real folder is walked through. Listing through a link would delete the entries of the
    // folder it leads to.
    if (!folder.isDir() || folder.isSymLink()) {
        zqRemoveFolder(folderUrl);
        return;
    }
    // Hidden and System are needed for a complete listing: without them dot files, broken links
    // and special files would stay behind after a rebuild.
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // The journal of unwritten changes is kept as well as the lock: its changes are not in any
        // transaction file yet, so a rebuild could not bring them back.
        if (entry.fileName() == writerLockFileName || entry.fileName() == unwrittenChangesFileName)
            continue;
        const QUrl url = QUrl::fromLocalFile(entry.filePath());
        // isDir() is true for a link to a folder too, so such a link goes to the file branch and
        // is removed as a link.
        if (entry.isDir() && !entry.isSymLink())
            zqRemoveFolder(url);
        else
            zqRemoveFile(url);
    }
}

// Gives the checksum that localPreviousHash should hold if the library still ends, for this
// client, where the status says. Every failure gives nullopt, which can't equal a stored hash, so
// loadOrCreateStatus rebuilds when it can't check.
std::optional<QString> expectedPreviousHash(const SyncStatus &status, ZqStorage *storage)
{
    if (!storage)
        return std::nullopt;
    try {
        // localIndex is the index of the next file to write. At 0 this client has written none and
        // the chain starts at the info file; at 3 the last file written is number 2. The test also
        // keeps the subtraction from reaching -1.
        if (status.localIndex == 0)
            return storage->infoFileChecksum();
        // The client id comes from the status file; the storage names no file for one that is not a uid.
        const std::optional<ZqTransactionFile> file =
            storage->readTransactionFile(status.localClientId, status.localIndex - 1);
        if (!file)
            return std::nullopt;
        return file->checksum;
    } catch (const std::exception &error) {
        zqLogInfo(QStringLiteral("#sync Could not read the last local transaction: ")
                  + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

qint64 libraryApiVersion(ZqStorage *storage)
{
    if (!storage)
        return ZqStorage::infoFileApiVersion;
    // An unreadable info file must not stop the opening, so the new status falls back to the
    // version constant of the storage class.
    try {
        return storage->loadInfoFile().apiVersion;
    } catch (const std::exception &error) {
        zqLogInfo(QStringLiteral("#sync Could not read info.json for the new status: ")
                  + QString::fromUtf8(error.what()));
        return ZqStorage::infoFileApiVersion;
    }
}

} // namespace

QUrl localDataFolderUrl()
{
    return zqAppDataFolder();
}

QUrl localStorageUrl(const QString &workspaceId, const QUrl &libraryUrl)
{
    // The closing slash makes this a folder URL: without it, resolving a relative name against it
    // would replace the folder's own name.
    return QUrl::fromLocalFile(zqFolderPath(localDataFolderUrl()) + u'/'
                               + localWorkspaceHash(workspaceId, libraryUrl) + u'/');
}

QUrl localStatusFileUrl(const QString &workspaceId, const QUrl &libraryUrl)
{
    return QUrl::fromLocalFile(zqFolderPath(localStorageUrl(workspaceId, libraryUrl)) + u'/'
                               + statusFileName());
}

QUrl localWriterLockUrl(const QUrl &localStorageUrl)
{
    return QUrl::fromLocalFile(zqFolderPath(localStorageUrl) + u'/' + writerLockFileName);
}

QUrl localUnwrittenChangesUrl(const QUrl &localStorageUrl)
{
    return QUrl::fromLocalFile(zqFolderPath(localStorageUrl) + u'/' + unwrittenChangesFileName);
}

bool removeLocalStorage(const QUrl &localStorageUrl)
{
    // Without a journal the whole folder goes, the writer lock file included; with one, both files
    // stay and the rest is emptied.
    if (!QFileInfo::exists(localUnwrittenChangesUrl(localStorageUrl).toLocalFile()))
        return QDir(zqFolderPath(localStorageUrl)).removeRecursively();
    removeAllButWriterLock(localStorageUrl);
    return true;
}

QUrl localDatabaseURL(const QString &workspaceId, const QUrl &libraryUrl)
{
    return QUrl::fromLocalFile(zqFolderPath(localStorageUrl(workspaceId, libraryUrl)) + u'/'
                               + databaseFileName());
}

QString syncMachineId()
{
    // Read once for each process; the initialisation of a local static is safe when several
    // threads come here first.
    static const QString id = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    return id;
}

std::optional<SyncStatus> readSyncStatus(const QUrl &url, const QString &machineId)
{
    QString reason;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        try {
            SyncStatus status = SyncStatus::decode(bytes);
            // Comparing an optional with a string is false when the optional is empty, so a status
            // without a machine id is refused without a test of its own. An empty machineId
            // argument switches the check off.
            if (machineId.isEmpty() || status.machineId == machineId)
                return status;
            reason = QStringLiteral("written on another machine (")
                     + status.machineId.value_or(QStringLiteral("unknown")) + u')';
        } catch (const SyncDecodingError &error) {
            reason = error.codingPath() + QStringLiteral(": ") + error.message();
        }
    }
    // Reached by every failure, with the cause collected in reason: the file did not open, did not
    // decode, or belongs to another machine.
    zqLogInfo(QStringLiteral("readSyncStatus: status.json not available at ") + url.toString()
              + QStringLiteral(" Error: ") + reason);
    return std::nullopt;
}

SyncStatusLoadResult loadOrCreateStatus(const QUrl &statusFileUrl,
                                        const QUrl &localStorageUrl,
                                        const QUrl &libraryUrl,
                                        const QString &workspaceId,
                                        bool forceRebuild,
                                        ZqStorage *storage,
                                        const QString &machineId)
{
    // The name check throws for a location that cannot be hashed; the database lies in the folder given,
    // which for every library is the folder of that name.
    localWorkspaceHash(workspaceId, libraryUrl);
    const QUrl databaseUrl = QUrl::fromLocalFile(zqFolderPath(localStorageUrl) + u'/' + databaseFileName());
    // Looked up before anything is removed, since the branches below need to know what the last
    // session left.
    const bool databaseExists = QFileInfo(databaseUrl.toLocalFile()).isFile();
    std::optional<SyncStatus> status = readSyncStatus(statusFileUrl, machineId);

    // Stays true when no status could be read; the else branch is the only place that can clear
    // it.
    bool rebuild = true;
    if (!status) {
        if (databaseExists) {
            zqLogInfo(
                QStringLiteral("status file missing but database exists - removing database to rebuild"));
            zqRemoveFile(databaseUrl);
        }
    } else {
        // Starts from the caller's wish; the checks below can only switch a rebuild on, so their
        // order doesn't change the outcome.
        rebuild = forceRebuild;
        // The file name carries the version too, but here the content decides, in case a file lies
        // under a name that doesn't match it.
        if (status->databaseVersion != syncDatabaseVersion) {
            zqLogInfo(QStringLiteral("#sync Database format changed from %1 to %2")
                          .arg(status->databaseVersion)
                          .arg(syncDatabaseVersion));
            rebuild = true;
        }
        if (!databaseExists) {
            zqLogInfo(QStringLiteral("#sync Database does not exist, creating"));
            rebuild = true;
        }
        // Absent counts like false. createSyncStatus leaves the value absent, so a first sync that
        // was broken off after its status was saved is started over.
        if (status->initialSyncComplete != true) {
            zqLogInfo(QStringLiteral("#sync Initial sync not completed, rebuilding"));
            // Runs last and only while nothing else asks for a rebuild, because it reads from the
            // library's storage. It catches a library whose files changed behind the status, for
            // example one put back from an older copy that lacks this client's last transaction.
            rebuild = true;
        } else if (!rebuild && status->localPreviousHash) {
            const std::optional<QString> expected = expectedPreviousHash(*status, storage);
            if (expected != status->localPreviousHash) {
                zqLogInfo(QStringLiteral("#sync Library checksum mismatch: stored=")
                          + *status->localPreviousHash + QStringLiteral(", expected=")
                          + expected.value_or(QStringLiteral("nil")) + QStringLiteral(" - rebuilding"));
                rebuild = true;
            }
        }
        // Removed whatever the outcome: if the program ends without closing the library, the next opening
        // finds no status and rebuilds instead of trusting positions that the database has moved past.
        zqRemoveFile(statusFileUrl);
    }

    if (!rebuild) {
        makePrivateFolder(localStorageUrl);
        makeDatabasePrivate(databaseUrl);
        // The status is certain to hold a value here, as rebuild can only be false on the path
        // where one was read.
        return {*std::move(status), false};
    }

    zqLogUser(QStringLiteral("Rebuilding sync database"));
    zqLogInfo(QStringLiteral("Force rebuild"));
    // Emptying comes before making the folder private, because a path that is not a real folder is
    // removed as a whole and has to be created anew.
    removeAllButWriterLock(localStorageUrl);
    makePrivateFolder(localStorageUrl);
    return {createSyncStatus(libraryUrl, libraryApiVersion(storage)), true};
}

SyncStatus createSyncStatus(const QUrl &url, qint64 apiVersion)
{
    SyncStatus status;
    status.apiVersion = apiVersion;
    // Created empty so that the key is written from the start; the other optional members stay
    // absent until something fills them.
    status.clientToDeviceId.emplace();
    status.databaseVersion = syncDatabaseVersion;
    status.lastSync = QDateTime::currentSecsSinceEpoch();
    // The encoded form is plain ASCII, with other characters percent-encoded, so reading it as
    // Latin-1 loses nothing.
    status.libraryUrl = QString::fromLatin1(url.toEncoded());
    status.localAssetIndex = 0;
    // A new client id goes with the index 0 below. Under the old id, numbering from 0 again would
    // collide with the transaction files this machine has already written.
    status.localClientId = zqNewUID();
    status.localIndex = 0;
    return status;
}

std::optional<QByteArray> encodeSyncStatus(const SyncStatus &status, const QString &machineId)
{
    // Works on a copy, so the stamps go into the file's bytes and the caller's live status stays
    // unchanged.
    SyncStatus stamped = status;
    stamped.lastSync = QDateTime::currentSecsSinceEpoch();
    // A system without an id leaves the member absent instead of storing an empty text as if it
    // were an id.
    stamped.machineId = machineId.isEmpty() ? std::nullopt : std::optional<QString>(machineId);
    try {
        std::optional<QByteArray> bytes = zqJSONTextUtf8(stamped.toJson(), ZqJsonFormat::pretty);
        if (bytes)
            return bytes;
        zqLogError(QStringLiteral("encodeSyncStatus: error a value has no JSON form"));
    } catch (const ZqAnyCodableError &error) {
        zqLogError(QStringLiteral("encodeSyncStatus: error ") + error.debugDescription());
    }
    return std::nullopt;
}

bool writeSyncStatusData(const QUrl &url, const QByteArray &statusData)
{
    zqLogInfo(QStringLiteral("writeSyncStatusData: to ") + url.toString());
    QString reason;
    try {
        makePrivateFolder(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath()));
        // Unbuffered: a buffered short write (a full disk, a size limit) is lost in the flush inside
        // commit(), which then replaces the old file with a truncated one.
        QSaveFile file(url.toLocalFile());
        // The order matters: the permissions are narrowed while the temporary file is still empty,
        // so the content is never readable by others, and commit() puts it in the old file's place
        // only after every byte was accepted. The first step that fails skips the rest.
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            && file.setPermissions(privateFilePermissions) && file.write(statusData) == statusData.size()
            && file.commit())
            return true;
        // Taken before cancelWriting(), so that the message tells of the step that failed.
        // Cancelling discards the temporary file and leaves the earlier status in place.
        reason = file.errorString();
        file.cancelWriting();
    } catch (const UserFacingError &error) {
        reason = error.message();
    }
    zqLogWarning(QStringLiteral("writeSyncStatusData: Error writing file ") + url.toString()
                 + QStringLiteral("\nError: ") + reason);
    return false;
}

bool writeSyncStatus(const QUrl &url, const SyncStatus &status)
{
    // Stamps the id of the running machine through the default argument, the same default that
    // readSyncStatus checks against.
    const std::optional<QByteArray> data = encodeSyncStatus(status);
    if (!data)
        return false; // nothing is written: the next opening rebuilds from the transactions
    return writeSyncStatusData(url, *data);
}
