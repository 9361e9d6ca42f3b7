// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageFileCoordinator.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "library/ZqLibraryFileIO.h"
#include "library/ZqStorageError.h"
#include "library/ZqSyncPresenter.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

// Reads and writes the files of an open library, each call passing checkedRoot() before it touches
// the file. That check takes hold of the document, asks its presenter whether the folder is gone,
// and compares the folder's device and inode with those noted by the first check that found it.
// Listing the client folders does not go through the check and relies on url() alone.
ZqStorageFileCoordinator::ZqStorageFileCoordinator(std::weak_ptr<ZqStorageLibraryOwner> library)
    : ZqStorageLibrary(std::move(library))
{
}

QString ZqStorageFileCoordinator::checkedRoot()
{
    // Held until the check ends: the presenter is valid only while its owner lives.
    const std::shared_ptr<ZqStorageLibraryOwner> owner = library();
    ZqSyncPresenter *presenter = owner ? owner->presenter() : nullptr;
    if (!owner || !presenter)
        throw ZqStorageError(ZqStorageError::Case::missingLibrary);
    const std::optional<QUrl> root = owner->fileURL();
    if (!root || !root->isLocalFile())
        throw ZqStorageError(ZqStorageError::Case::storageNotAvailable);
    const QString rootPath = root->toLocalFile();

    struct stat info {
    };

    const bool present = ::stat(QFile::encodeName(rootPath).constData(), &info) == 0 && S_ISDIR(info.st_mode);
    bool gone = presenter->isLibraryFolderGone() || !present;
    bool firstReport = false;
    {
        // Calls may come from several threads; under the lock one of them notes the identity and
        // one makes the first report.
        std::lock_guard guard(m_identityLock);
        if (!gone) {
            // A changed path starts a new identity. At an unchanged path the first one stays:
            // noted as inode 100 and now found as 200, the folder counts as gone.
            if (!m_identity || m_identity->path != rootPath)
                m_identity = Identity{rootPath, info.st_dev, info.st_ino};
            // Another folder at the old path (a sync tool restoring a copy) is not the library that was
            // opened.
            gone = m_identity->device != info.st_dev || m_identity->inode != info.st_ino;
        }
        if (gone && !m_reportedGone)
            m_reportedGone = firstReport = true;
    }
    if (gone) {
        // The log gets one line for the life of this storage, while the exception goes to every
        // refused call.
        if (firstReport)
            zqLogError(QStringLiteral(
                "#files The library folder was moved or deleted; nothing more is written to it"));
        throw ZqStorageError(ZqStorageError::Case::missingLibrary);
    }
    return rootPath;
}

void ZqStorageFileCoordinator::zqWrite(const QStringList &path, const QByteArray &data)
{
    // Has to come before ensureFoldersBelow(), which could otherwise create folders at the place
    // the library has left.
    const QString root = checkedRoot();
    const QString file = localPath(path);
    ensureFoldersBelow(root, file);
    zqWriteFileAtomically(file, data);
}

bool ZqStorageFileCoordinator::zqWriteExclusive(const QStringList &path, const QByteArray &data)
{
    const QString root = checkedRoot();
    const QString file = localPath(path);
    ensureFoldersBelow(root, file);
    return zqWriteFileExclusively(file, data);
}

std::optional<QByteArray> ZqStorageFileCoordinator::readRaw(const QStringList &path,
                                                            bool relaxed,
                                                            bool mapped)
{
    Q_UNUSED(mapped); // never mapped: a sync tool may truncate the file under a map
    const QString root = checkedRoot();
    const QString file = localPath(path);
    requireInside(root, file);
    if (relaxed && !QFileInfo(file).isFile())
        return std::nullopt;
    try {
        return zqReadWholeFile(file);
    } catch (const ZqFileError &) {
        // The file may vanish between the look and the read (a sync tool replacing it).
        if (relaxed && !QFileInfo::exists(file))
            return std::nullopt;
        // A file that is still there but cannot be read is an error even for a relaxed read, so it
        // is not mistaken for a missing one.
        throw;
    }
}

QStringList ZqStorageFileCoordinator::zqStorageClientIdList(bool assets)
{
    const std::optional<QUrl> root = url();
    // A released document ends here too, since url() then has no value.
    if (!root || !root->isLocalFile()) {
        zqLogWarning(QStringLiteral("#sync #read 💥 No transactions folder URL"));
        return {};
    }
    return clientFolders(localPath({assets ? QStringLiteral("assets") : QStringLiteral("transactions")}));
}
