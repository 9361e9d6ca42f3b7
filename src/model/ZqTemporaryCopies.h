// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What the temporary copies of assets were when this process wrote them. The copies are handed to other
// applications, which may save over them or cut them short; a copy whose size or time stamp moved since no
// longer shows the stored file and must be written again. One record for the process, as the folders are
// shared: every library object and document over a folder reuses the same copies. Any thread.

// True when the file at the path is the copy written here, unchanged, of an asset of the size.
bool zqCopyIsAsWritten(const QString &path, qint64 assetSize);

// Records the file at the path as just written.
void zqRememberCopy(const QString &path);
