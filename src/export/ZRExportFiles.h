// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// How the export's writers put a file in place: written under a hidden temporary name in the same folder
// and renamed when complete, so that a failed write leaves no partial file and an existing file is never
// replaced. Any thread.

// A new hidden name beside the path (".Export.csv.<uuid>.part").
QString zqPartialFilePath(const QString &path);

// Writes the bytes beside the path and renames them there. False (with the reason in *error) when
// anything fails, the target existing included; nothing is left behind then.
bool zqWriteNewFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Renames a complete partial file to the path; false, with the partial file removed, when the path is
// taken or the rename fails.
bool zqPlacePartialFile(const QString &partial, const QString &path);
