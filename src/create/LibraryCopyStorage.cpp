// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/LibraryCopyStorage.h"

#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

// Writes each file of a copy straight to its final path, creating its folders on first use and
// remembering them to spare repeated checks. The exclusive open refuses an existing file or link.
// After a failed write the descriptor is closed but the partial file stays, so the same path
// cannot be written again.
void LibraryCopyStorage::zqWrite(const QStringList &path, const QByteArray &data)
{
    const QString file = localPath(path);
    const QString folder = QFileInfo(file).path();
    // The folders below the copy's own are made by this storage alone: checked once each.
    if (!m_folders.contains(folder)) {
        ensureFoldersBelow(url()->toLocalFile(), file);
        m_folders.insert(folder);
    }
    const int raw = ::open(QFile::encodeName(file).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           0666);
    if (raw < 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, file, errno);
    ZqFileDescriptor fd(raw);
    if (const int error = zqWriteAll(fd.get(), data))
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, file, error);
}
