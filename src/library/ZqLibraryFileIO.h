// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The two ways library files are read and written. A library folder is shared with other machines through
// a sync tool, so a reader must never see half a file: writes go to a hidden temporary file in the same
// folder and are renamed over the target in one step. Reads are plain reads into memory, never memory
// maps: a sync tool may truncate a file while it is being read, and a map would then crash the process.
// Both throw ZqFileError. Stateless; any thread.

// Writes the bytes to the file at the local path (its folder must exist), replacing a file already there.
// The new file gets the usual permissions (0666 less the umask); a folder at the path is left alone.
void zqWriteFileAtomically(const QString &path, QByteArrayView data);

// The same for a file readable by the owner only (0600 whatever the umask): the temporary plain copies of
// an encrypted library's files.
void zqWritePrivateFileAtomically(const QString &path, QByteArrayView data);

// The same without waiting for the disk: after a crash of the process the file is the old or the new one,
// whole; after a power failure it may be the old one, or empty. For a per-machine file whose bytes a
// later write makes durable in another form, unless zqSyncFile() is asked for meanwhile. The file it
// replaces stays beside it under a hidden temporary name, which it answers (empty when there was none),
// for the caller to remove later, elsewhere: giving a file's blocks back may wait for the disk (a file
// system that discards them at once).
QString zqWritePrivateFileAtomicallyUnsyncedKeepingOld(const QString &path, QByteArrayView data);

// Takes the file at the path away under a hidden temporary name beside it, which it answers (empty when
// there was none), for the caller to remove later, elsewhere.
QString zqMoveAsideForRemoval(const QString &path);

// Whether the name is one of the hidden temporary files that the writes above leave beside the file of
// that name when the process ends in the middle: removing them loses nothing.
bool zqIsTemporaryBeside(const QString &fileName, const QString &besideName);

// Makes the file's bytes as written so far durable.
void zqSyncFile(const QString &path);

// Writes the bytes to the file at the local path (its folder must exist) only when nothing is there yet:
// false, with nothing changed, when the name is taken (a file, a folder or a link). Readers see the whole
// file or none. For files that are written once and never replaced (assets), where a number already on the
// disk means the counter lagged behind, not that the old file may go.
bool zqWriteFileExclusively(const QString &path, QByteArrayView data);

// The whole content of the regular file at the local path.
QByteArray zqReadWholeFile(const QString &path);
