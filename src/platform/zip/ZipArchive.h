// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// ZIP archives on libzip: packing a folder's content into a new archive. Any thread; throws ZipError.
namespace ZipArchive
{

// Packs everything below the folder (the folder itself is no level of the archive; links are not
// followed) into a new archive at the destination. libzip writes under a temporary name and renames at
// the end, so a failure leaves no archive; an existing destination is refused, never replaced.
void packFolder(const QString &folder, const QString &destination);

} // namespace ZipArchive
