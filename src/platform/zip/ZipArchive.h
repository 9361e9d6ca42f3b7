// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// ZIP archives on libzip: packing a folder's content into a new archive and reading one back. Any thread;
// throws ZipError.
namespace ZipArchive
{

// Packs everything below the folder (the folder itself is no level of the archive; links are not
// followed) into a new archive at the destination. libzip writes under a temporary name and renames at
// the end, so a failure leaves no archive; an existing destination is refused, never replaced.
void packFolder(const QString &folder, const QString &destination);

// The entry names in archive order; folders end in "/".
QStringList entryNames(const QString &archive);

// One entry's bytes; none when the archive has no such entry.
std::optional<QByteArray> entryData(const QString &archive, const QString &name);

} // namespace ZipArchive
