// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <functional>

// A POSIX file descriptor that is closed on every way out, for the places that need plain read(2) and
// write(2) calls (no memory map, no library buffering). release() hands it over to an explicit close whose
// result matters. Not copyable; one thread at a time.
class ZqFileDescriptor
{
public:
    explicit ZqFileDescriptor(int fd)
        : m_fd(fd)
    {
    }

    ~ZqFileDescriptor();
    ZqFileDescriptor(const ZqFileDescriptor &) = delete;
    ZqFileDescriptor &operator=(const ZqFileDescriptor &) = delete;

    int get() const { return m_fd; }

    bool isValid() const { return m_fd >= 0; }

    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Writes all the bytes, going on after interrupted calls. 0, or the errno of the write that failed.
int zqWriteAll(int fd, QByteArrayView data);

// Reads to the end in chunks of at most chunkSize bytes, handing each to onChunk, going on after
// interrupted calls. 0, or the errno of the read that failed.
int zqReadAll(int fd, qsizetype chunkSize, const std::function<void(QByteArrayView chunk)> &onChunk);
