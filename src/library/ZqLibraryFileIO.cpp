#include "library/ZqLibraryFileIO.h"

#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

void zqWriteFileAtomically(const QString &path, QByteArrayView data)
{
    QString temporary;
    int raw = -1;
    // A name collision is practically impossible, but O_EXCL makes it an error rather than a shared file.
    for (int attempt = 0; attempt < 4 && raw < 0; ++attempt) {
        temporary = hiddenTemporaryPath(path);
        raw = ::open(QFile::encodeName(temporary).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     0666);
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
    // The rename must not become visible before the bytes: a crash in between would leave an empty file
    // that other machines then sync.
    if (::fsync(fd.get()) != 0)
        failWith(errno);
    if (::close(fd.release()) != 0)
        failWith(errno);
    if (::rename(nativeTemporary.constData(), QFile::encodeName(path).constData()) != 0)
        failWith(errno);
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
