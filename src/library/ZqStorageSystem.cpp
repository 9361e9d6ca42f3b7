// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageSystem.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "library/ZqLibraryFileIO.h"

#include <QFileInfo>

#include <utility>

// Reads and writes a library folder whose URL is fixed at construction, without checking whether
// another folder has taken its place. Both kinds of write create the library folder first, then
// the folders below it, then the file; a read creates nothing. Failures of reads and writes reach
// the caller.
ZqStorageSystem::ZqStorageSystem(QUrl url)
    : m_url(std::move(url))
{
}

void ZqStorageSystem::zqWrite(const QStringList &path, const QByteArray &data)
{
    const QString file = localPath(path);
    const QString root = m_url.toLocalFile();
    zqEnsureFolder(m_url);
    ensureFoldersBelow(root, file);
    zqWriteFileAtomically(file, data);
}

bool ZqStorageSystem::zqWriteExclusive(const QStringList &path, const QByteArray &data)
{
    const QString file = localPath(path);
    const QString root = m_url.toLocalFile();
    zqEnsureFolder(m_url);
    ensureFoldersBelow(root, file);
    return zqWriteFileExclusively(file, data);
}

std::optional<QByteArray> ZqStorageSystem::readRaw(const QStringList &path, bool relaxed, bool mapped)
{
    Q_UNUSED(mapped); // never mapped: a sync tool may truncate the file under a map
    const QString file = localPath(path);
    requireInside(m_url.toLocalFile(), file);
    // A folder at this path counts as missing too. isFile() follows links, so a link to a regular
    // file is read.
    if (relaxed && !QFileInfo(file).isFile())
        return std::nullopt;
    return zqReadWholeFile(file);
}

QStringList ZqStorageSystem::zqStorageClientIdList(bool assets)
{
    try {
        const QString area = localPath({assets ? QStringLiteral("assets") : QStringLiteral("transactions")});
        if (!QFileInfo(area).isDir())
            return {}; // a library nobody has written to yet
        return clientFolders(area);
    } catch (const UserFacingError &error) {
        // Ends here as an empty list, the same answer as for a missing area; exceptions of other
        // types still reach the caller.
        zqLogWarning(QStringLiteral("#files cannot list the client folders: ") + error.message());
        return {};
    }
}
