// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A numbered library file (transaction or asset) is stored below its client's folder with its number in
// base maxEntriesPerFolder, one folder level a digit, after a leading depth component: 1234 in base 1000
// is {"2", "1", "234"}. The output is part of the library's on-disk format and must never change.
// A negative index logs one error line and gives an empty list.
QStringList zqDistributedFilePath(qint64 index, qint64 maxEntriesPerFolder);

// The base every library file series uses.
constexpr qint64 zqLibraryFilesPerFolder = 1000;

// The path of a numbered file relative to the library folder: area, client id, the distributed
// components with the last one carrying the file extension ("assets/<client>/2/1/234.dat"). None, meaning
// "no file", for a negative index, a client id that is not a uid, or an area or extension that could
// name another folder. Every reader and writer of numbered files goes through here, so nothing taken from
// another machine's files can point outside the library.
std::optional<QString> zqDistributedRelativePath(const QString &area,
                                                 const QString &clientId,
                                                 qint64 index,
                                                 const QString &fileExtension);
