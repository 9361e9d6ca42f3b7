// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LocalWorkspaceHash.h"
#include "sync/SyncStatus.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class ZqStorage;

// The per-machine files of a library (its sync status and its database cache), outside the library folder
// in a private folder named from the workspace id and a hash of the library's location; loading the status
// with the decision to rebuild, and writing it. The folder and its files hold an encrypted library's
// content in the clear, so they are created readable by the user only. Stateless; the loader runs before
// the library's database is open.

// The version of the per-machine database; part of both file names.
constexpr qint64 syncDatabaseVersion = 20;

// The base of every library's per-machine folder: "data" in the application's support folder.
QUrl localDataFolderUrl();

// The library's per-machine folder (a directory URL below localDataFolderUrl()).
QUrl localStorageUrl(const QString &workspaceId, const QUrl &libraryUrl);

// "status-20.json" and "database-20.sqlite" in the per-machine folder. Throw as localWorkspaceHash().
QUrl localStatusFileUrl(const QString &workspaceId, const QUrl &libraryUrl);
QUrl localDatabaseURL(const QString &workspaceId, const QUrl &libraryUrl);

// The lock file in the per-machine folder that the process writing this machine's transactions holds. It
// survives a rebuild of the folder, so the holder keeps its lock.
QUrl localWriterLockUrl(const QUrl &localStorageUrl);

// The journal of changes this machine saved but has not yet written as a transaction file, in the
// per-machine folder. It survives a rebuild of the folder too: what it holds was saved and must still
// reach the other machines.
QUrl localUnwrittenChangesUrl(const QUrl &localStorageUrl);

// Removes the per-machine folder for a full re-sync; false when it could not. With a journal of unwritten
// changes in it the folder is emptied around the journal and the writer lock instead, as for a rebuild.
bool removeLocalStorage(const QUrl &localStorageUrl);

// This machine's id ("/etc/machine-id"); empty when the system has none.
QString syncMachineId();

// The status in the file, or nullopt (logged) when it is missing, unreadable, not a status, or was not
// written on the machine `machineId` (a status without a machine id counts as foreign, unless this machine
// has no id either).
std::optional<SyncStatus> readSyncStatus(const QUrl &url, const QString &machineId = syncMachineId());

struct SyncStatusLoadResult {
    SyncStatus status;
    bool freshBuild = false; // a new status: the per-machine folder was emptied and a new client begins
};

// Reads the status and decides whether it and the database can be trusted; a status that was read is
// removed from the disk either way. Leaves the per-machine folder present and private. Throws only when
// the database URL cannot be formed.
SyncStatusLoadResult loadOrCreateStatus(const QUrl &statusFileUrl,
                                        const QUrl &localStorageUrl,
                                        const QUrl &libraryUrl,
                                        const QString &workspaceId,
                                        bool forceRebuild,
                                        ZqStorage *storage,
                                        const QString &machineId = syncMachineId());

// A new status: a new client of the library with nothing read or written yet.
SyncStatus createSyncStatus(const QUrl &url, qint64 apiVersion);

// The status file's bytes (pretty, keys sorted, slashes as they are), stamped with the time of writing and
// this machine's id; nullopt (logged) when the status has no JSON form.
std::optional<QByteArray> encodeSyncStatus(const SyncStatus &status,
                                           const QString &machineId = syncMachineId());

// Replaces the file atomically, creating its folder (0700) when missing; the file is 0600. False (logged)
// on failure, leaving any earlier file as it was.
bool writeSyncStatusData(const QUrl &url, const QByteArray &statusData);

bool writeSyncStatus(const QUrl &url, const SyncStatus &status);
