// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/LibraryCopyFolder.h"

#include "create/ZqNewLibrary.h"
#include "foundation/UrlExtensions.h"
#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

LibraryCopyFolder::LibraryCopyFolder(const QUrl &destination, const std::optional<QUrl> &source)
{
    zqCheckNewLibraryDestination(destination, source);
    m_destination = QFileInfo(zqFolderPath(destination)).absoluteFilePath();
    if (QFileInfo::exists(m_destination) || QFileInfo(m_destination).isSymLink())
        throw ZqStorageError(ZqStorageError::Case::fileExists);
    zqEnsureFolder(QUrl::fromLocalFile(QFileInfo(m_destination).absolutePath()));
    // A folder of its own (not QTemporaryDir, whose folders only their owner may read).
    const QString staging = m_destination + QStringLiteral(".incomplete-") + zqNewUID();
    if (!QDir().mkdir(staging))
        throw ZqStorageError(ZqStorageError::Case::writeFailed);
    m_staging = staging;
}

LibraryCopyFolder::~LibraryCopyFolder()
{
    // An unfinished copy holds nothing the user made: it is removed, not kept in the Trash.
    if (!m_committed && !QDir(m_staging).removeRecursively())
        zqLogWarning(QStringLiteral("#copy Could not remove the unfinished copy at ") + m_staging);
}

void LibraryCopyFolder::commit()
{
    // Its files were written without a flush of their own (LibraryCopyStorage): all reach the disk
    // before the copy appears at its destination.
    const int raw = ::open(QFile::encodeName(m_staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (raw < 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, m_staging, errno);
    const ZqFileDescriptor folder(raw);
    if (::syncfs(folder.get()) != 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, m_staging, errno);
    if (!QDir().rename(m_staging, m_destination))
        throw ZqStorageError(QFileInfo::exists(m_destination) ? ZqStorageError::Case::fileExists
                                                              : ZqStorageError::Case::writeFailed);
    m_committed = true;
}
