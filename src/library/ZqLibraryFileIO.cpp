// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqLibraryFileIO.h"

#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"
#include "library/ZqLibraryFileIOPrivate.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{

QString hiddenTemporaryPath(const QString &path)
{
    const QFileInfo info(path);
    const quint64 random = QRandomGenerator::global()->generate64();
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
           + QString::number(random, 36) + QStringLiteral(".tmp");
}

// Writes the bytes to a new hidden file beside the target and makes them durable; returns its native
// name. The caller moves it into place or removes it.
QByteArray writeTemporaryBeside(const QString &path, QByteArrayView data, mode_t mode, bool durable = true)
{
    QString temporary;
    int raw = -1;
    // A name collision is practically impossible, but O_EXCL makes it an error rather than a shared file.
    for (int attempt = 0; attempt < 4 && raw < 0; ++attempt) {
        temporary = hiddenTemporaryPath(path);
        raw = ::open(QFile::encodeName(temporary).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     mode);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errno);
    ZqFileDescriptor fd(raw);

    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    auto failWith = [&](int errorNumber) {
        ::unlink(nativeTemporary.constData());
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errorNumber);
    };

    if (const int error = zqWriteAll(fd.get(), data))
        failWith(error);
    // The file must not become visible before its bytes: a crash in between would leave an empty file
    // that other machines then sync.
    if (durable && ::fsync(fd.get()) != 0)
        failWith(errno);
    if (::close(fd.release()) != 0)
        failWith(errno);
    return nativeTemporary;
}

// Some file systems (network shares, FUSE mounts of sync tools) refuse the no-replace rename; a hard
// link fails the same way when the name is taken and serves there.
bool renameRefusedByFileSystem(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP
           || errorNumber == ENOTSUP;
}

void replaceWithNewFile(const QString &path, QByteArrayView data, mode_t mode)
{
    const QByteArray temporary = writeTemporaryBeside(path, data, mode);
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, error);
    }
}

} // namespace

void zqWriteFileAtomically(const QString &path, QByteArrayView data)
{
    replaceWithNewFile(path, data, 0666);
}

void zqWritePrivateFileAtomically(const QString &path, QByteArrayView data)
{
    // Created with the mode, never chmod-ed afterwards: no moment exists in which others may read it.
    replaceWithNewFile(path, data, S_IRUSR | S_IWUSR);
}

QString zqWritePrivateFileAtomicallyUnsyncedKeepingOld(const QString &path, QByteArrayView data)
{
    const QByteArray temporary = writeTemporaryBeside(path, data, S_IRUSR | S_IWUSR, false);
    const QByteArray target = QFile::encodeName(path);
    // A second name keeps the old file's blocks while the rename replaces it; without one (no old file,
    // or links refused) they go with the rename.
    QByteArray kept = QFile::encodeName(hiddenTemporaryPath(path));
    if (::link(target.constData(), kept.constData()) != 0)
        kept.clear();
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        if (!kept.isEmpty())
            ::unlink(kept.constData());
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, error);
    }
    return QFile::decodeName(kept);
}

QString zqMoveAsideForRemoval(const QString &path)
{
    const QString aside = hiddenTemporaryPath(path);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return aside;
    if (errno == ENOENT)
        return {};
    throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errno);
}

bool zqIsTemporaryBeside(const QString &fileName, const QString &besideName)
{
    // "." + name + "." + random (base 36) + ".tmp", as hiddenTemporaryPath() makes them.
    const QString prefix = u'.' + besideName + u'.';
    if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(".tmp")))
        return false;
    const QStringView random =
        QStringView(fileName).sliced(prefix.size(), fileName.size() - prefix.size() - 4);
    return !random.isEmpty() && std::all_of(random.begin(), random.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
    });
}

void zqSyncFile(const QString &path)
{
    ZqFileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errno);
}

// Last resort for file systems that refuse both the no-replace rename and hard links (some FUSE mounts of
// sync tools): the name is claimed with an exclusive create, then the complete temporary file is renamed
// over that claim of our own. A crash in between leaves an empty file at the name, which a later store
// skips as taken; never a half-written asset.
int zqRenameOverExclusiveClaim(const QByteArray &temporary, const QByteArray &target)
{
    const int claim = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

namespace
{

int moveIntoPlaceWithoutReplacing(const QByteArray &temporary, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (const int error = errno; !renameRefusedByFileSystem(error))
        return error;
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return 0;
    }
    if (const int error = errno; error != EPERM && !renameRefusedByFileSystem(error))
        return error;
    return zqRenameOverExclusiveClaim(temporary, target);
}

} // namespace

bool zqWriteFileExclusively(const QString &path, QByteArrayView data)
{
    const QByteArray temporary = writeTemporaryBeside(path, data, 0666);
    const int error = moveIntoPlaceWithoutReplacing(temporary, QFile::encodeName(path));
    if (error == 0)
        return true;
    ::unlink(temporary.constData());
    if (error == EEXIST)
        return false;
    throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, error);
}

QByteArray zqReadWholeFile(const QString &path)
{
    ZqFileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, errno);

    struct stat info {
    };

    if (::fstat(fd.get(), &info) != 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, errno);
    if (!S_ISREG(info.st_mode))
        throw ZqFileError(ZqFileError::Case::readFailed, path, QStringLiteral("not a regular file"));

    QByteArray content;
    content.reserve(static_cast<qsizetype>(info.st_size));
    if (const int error =
            zqReadAll(fd.get(), 64 * 1024, [&](QByteArrayView chunk) { content.append(chunk); }))
        throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, error);
    return content;
}
