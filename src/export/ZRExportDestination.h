// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where an export may write. Any thread.
namespace ZRExportDestination
{

// Throws ZRExportError(destinationRefused) when the folder is, or lies inside, one of the protected
// folders (the library, the application's data), or is the home or the root folder itself. Links are
// resolved first, so a link to the library is refused as the library is.
void check(const QString &folder, const QStringList &protectedFolders);

// The path itself when nothing is there, else the first free "<name> 2", "<name> 3" ... beside it.
QString unique(const QString &path);

} // namespace ZRExportDestination
