// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class SourceSchema;

// Where the folder of an observed-folder record is. Its stored reference (Base64 of the bookmark bytes in
// "pattern", else the path in "folderPath") is resolved once and kept for the process, keyed by the
// library's uid and the record's uid, since two libraries may hold records of one uid (a copied library).
// An entry whose record now stores another reference is resolved again. Any thread; the record is read
// on its context's thread.

// The folder's URL, or none when the stored reference resolves to nothing (not kept, so that a folder
// that comes back is found).
std::optional<QUrl> zqSourceFolderURL(const QString &libraryUid, const SourceSchema &record);
// Drops the record's entry (the record is removed, or its folder was found missing).
void zqSourceUrlCacheInvalidate(const QString &libraryUid, const QString &recordUid);

// The stored reference of a folder: Base64 text of its bookmark bytes; none when the folder is missing.
std::optional<QString> zqSourceFolderPattern(const QUrl &folder);
