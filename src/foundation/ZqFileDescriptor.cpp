// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqFileDescriptor.h"

#include <QByteArray>

#include <unistd.h>

#include <cerrno>

ZqFileDescriptor::~ZqFileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd); // a close whose result matters goes through release()
}

int zqWriteAll(int fd, QByteArrayView data)
{
    const char *cursor = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        cursor += written;
        left -= written;
    }
    return 0;
}

int zqReadAll(int fd, qsizetype chunkSize, const std::function<void(QByteArrayView chunk)> &onChunk)
{
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        onChunk(QByteArrayView(chunk.constData(), got));
    }
}
