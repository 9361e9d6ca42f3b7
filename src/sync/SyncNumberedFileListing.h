// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

class ZqStorage;

// The numbers of one client's numbered files ("transactions" or "assets") that its folder holds,
// ascending, found by listing the folder rather than by trying numbers: a run of missing numbers, however
// long, hides none of the files after it. Only names that zqDistributedFilePath() writes for a number
// (with the storage's file extension) count; hidden entries, other names and links to folders are passed
// over. Empty when the client has no folder. Throws ZqFileError when the folder exists but cannot be
// listed. Any thread.
std::vector<qint64> zqListNumberedFiles(ZqStorage &storage, const QString &area, const QString &clientId);
