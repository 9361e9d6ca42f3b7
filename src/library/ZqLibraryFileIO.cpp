#include "library/ZqLibraryFileIO.h"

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

// Closes a descriptor on every way out; release() hands it over to an explicit close.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }

    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }

    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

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
    Descriptor fd(raw);

    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    auto failWith = [&](int errorNumber) {
        ::unlink(nativeTemporary.constData());
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errorNumber);
    };

    const char *cursor = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), cursor, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWith(errno);
        }
        cursor += written;
        left -= written;
    }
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
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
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
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, errno);
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return content;
}
