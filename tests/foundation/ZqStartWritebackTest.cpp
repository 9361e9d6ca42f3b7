// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqStartWriteback.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

// A disk file is asked to go to the disk, what was written still buffered included; a pipe cannot be,
// and says so.
TEST(ZqStartWritebackTest, ADiskFileIsAskedAPipeIsNot)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("part.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes(3000, 'x');
    ASSERT_EQ(file.write(bytes), bytes.size());
    EXPECT_TRUE(zqStartWriteback(file, 0, bytes.size()));
    EXPECT_EQ(QFileInfo(file.fileName()).size(), bytes.size());

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    QFile pipe;
    ASSERT_TRUE(pipe.open(ends[1], QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    ASSERT_EQ(pipe.write("x", 1), 1);
    EXPECT_FALSE(zqStartWriteback(pipe, 0, 1));
    pipe.close();
    ::close(ends[0]);
}
