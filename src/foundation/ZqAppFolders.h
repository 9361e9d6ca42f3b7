// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The application's well-known folders. Stateless; callable from any thread.

// Names both application folders. Linux has no bundle identifier, so this is always the fallback one.
QString zqApplicationIdentifier();

// The user's documents folder (the home folder's "Documents" when the desktop names none). Creates nothing.
QUrl zqDocumentsFolder();

// Where the library dialogs start: the documents folder, made when a fresh account has none yet (the
// dialog would otherwise start in the working folder of the process), else the home folder.
QUrl zqDialogStartFolder();

// The per-user data folder of the application (under the XDG data home), created when missing; creation
// errors are left for the caller's own file operation to report.
QUrl zqAppSupportFolder();

// The application's temporary folder. Decrypted copies of an encrypted library's documents pass through
// it, so it lives under the user's runtime folder (tmpfs, owned by the user, mode 0700) or, without a
// usable one, under the user's cache folder; it is created with mode 0700 and refused when another user
// owns it or it is a link. The URL is returned in every case; a folder that cannot be made private is
// logged, and zqNewEmptyTempFolder() then hands out nothing below it.
QUrl zqAppTempFolder();

// A new, empty, private (0700) folder below the temporary folder, named by a fresh upper-case UUID.
// None, after a warning, when it cannot be created.
std::optional<QUrl> zqNewEmptyTempFolder();

// Creates the folder with mode 0700 if it is missing (its parent must exist), closes it if it is the user's
// but open to others, and answers whether it is private now. False, with the reason, for a link planted in
// its place (never followed), another user's folder, or a failed call.
bool zqEnsurePrivateFolder(const QString &path, QString &reason);

// Removes the temporary folder with everything in it; errors are ignored.
void zqRemoveAppTempFolder();

// Writes the bytes to a new or existing file readable by the owner only (0600); links are not followed.
// Throws ZqFileError on failure. For every file the application places in its temporary folders.
void zqWritePrivateFile(const QUrl &fileUrl, const QByteArray &data);
