// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// Looks at an existing store file before SQLite touches it: SQLite would take an empty file for a new
// database and write into it, and reads a truncated one until it meets a missing page. Throws
// CoreDataError(problemsWithStore) for an empty file, one that does not start with the SQLite header,
// or one shorter than its header says while no write-ahead log with pages lies beside it; a missing file
// passes (it will be created).
void checkExistingStoreFile(const QString &path);
