// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqFileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace
{

// Checks a guard that owns a POSIX descriptor, and two helpers that write and read everything
// through one. The helpers answer 0 or the errno value, and the guard closes at the end of its
// scope unless release() gave the descriptor away. The mode 0600 matters only when the flags
// include O_CREAT, and a failed open gives -1, which is why tests check isValid() first.
int openFile(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

} // namespace

TEST(ZqFileDescriptorTest, WritesAndReadsBackInChunks)
{
    // Declared before the guards, so it is destroyed after them and the folder is removed once
    // they have closed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QByteArray data(100'000, Qt::Uninitialized);
    // 4096 is not a multiple of 251, so each chunk starts at another point of the pattern and a
    // swapped or repeated chunk would not compare equal.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i % 251);
    {
        ZqFileDescriptor fd(openFile(path, O_WRONLY | O_CREAT | O_TRUNC));
        ASSERT_TRUE(fd.isValid());
        EXPECT_EQ(zqWriteAll(fd.get(), data), 0);
        EXPECT_EQ(zqWriteAll(fd.get(), {}), 0);
    }
    ZqFileDescriptor fd(openFile(path, O_RDONLY));
    ASSERT_TRUE(fd.isValid());
    QByteArray read;
    int chunks = 0;
    EXPECT_EQ(zqReadAll(fd.get(),
                        4096,
                        [&](QByteArrayView chunk) {
                            EXPECT_LE(chunk.size(), 4096);
                            read.append(chunk);
                            ++chunks;
                        }),
              0);
    EXPECT_EQ(read, data);
    // 24 * 4096 is 98304, which leaves 1696 bytes for the last call; the end of the file must not
    // add an empty chunk.
    EXPECT_EQ(chunks, 25); // 24 full chunks and the rest
}

TEST(ZqFileDescriptorTest, FailuresAnswerTheErrno)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    ZqFileDescriptor readOnly(openFile(path, O_RDONLY | O_CREAT));
    ASSERT_TRUE(readOnly.isValid());
    EXPECT_EQ(zqWriteAll(readOnly.get(), "x"), EBADF);

    // A directory can be opened for reading and fails only at read(), so the error comes from
    // zqReadAll itself.
    ZqFileDescriptor folder(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(folder.isValid());
    bool called = false;
    EXPECT_EQ(zqReadAll(folder.get(), 16, [&](QByteArrayView) { called = true; }), EISDIR);
    EXPECT_FALSE(called);
}

TEST(ZqFileDescriptorTest, ReleaseHandsTheDescriptorOverAndClosesNothing)
{
    QTemporaryDir dir;
    int raw = -1;
    {
        ZqFileDescriptor fd(openFile(dir.filePath(QStringLiteral("a")), O_WRONLY | O_CREAT));
        ASSERT_TRUE(fd.isValid());
        raw = fd.release();
        EXPECT_FALSE(fd.isValid());
    }
    // Would give -1 if the guard had already closed it.
    EXPECT_EQ(::close(raw), 0) << "the guard must not have closed a released descriptor";
}
