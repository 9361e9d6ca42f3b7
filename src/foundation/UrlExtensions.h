// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QMimeType>
#include <QString>
#include <QStringView>
#include <QUrl>

// Free functions over QUrl that the whole application shares. Stateless; callable from any thread.

// The query of a URL as name -> value, items applied in order: a later item of the same name replaces an
// earlier one, and an item without "=" removes what an earlier one stored. Names and values are
// percent-decoded; "+" stays "+". No query or an invalid URL gives an empty map.
QMap<QString, QString> zqQueryParameters(const QUrl &url);

// The content type of the file at a file URL, from the shared MIME database (name and content); the
// generic "application/octet-stream" when the URL is not a local file, the item is missing or its type
// cannot be told.
QMimeType zqContentType(const QUrl &url);

// True at the first valid type of the list to which the file's content type conforms (inherits from,
// aliases included). Invalid entries stand for types the system does not know and are skipped.
bool zqConforms(const QUrl &url, const QList<QMimeType> &types);

// Locks a file against changes by taking away every write permission, or gives the owner write
// permission back. Only for existing local files; a failure changes nothing and reports nothing.
void zqSetReadOnly(const QUrl &url, bool readOnly);

// Existence tests: false, never an error, for URLs that are not local files. Links are followed.
bool zqIsExistingFile(const QUrl &url);
bool zqIsReadableFile(const QUrl &url);
bool zqIsExistingFolder(const QUrl &url);
// An existing folder whose name carries one of the application's package extensions.
bool zqIsPackage(const QUrl &url);

// True for a name ending in ".dorvane-kestrum" or ".dorvane-package" (any case), the folders the
// application treats as one document.
bool zqHasPackageExtension(QStringView fileName);

// The local path of a folder URL without trailing slashes ("/" stays "/").
QString zqFolderPath(const QUrl &folderUrl);

// Creates the folder with its missing parents unless something already exists there (a file included),
// and returns the URL. Throws ZqThrowException (after an error log line) for a URL that is not a local
// file, and ZqFileError when the folder cannot be created.
QUrl zqEnsureFolder(const QUrl &url);

// Creates the folder that will hold the file, with its missing parents; never the file itself. Throws as
// zqEnsureFolder does.
void zqEnsureFolderForFile(const QUrl &url);
