// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimFileManager.h"

#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Checks the making of folders and the forced copy on real files, in a temporary folder that is
// removed at the end of each test. write() sets up contents and read() looks at what a copy left
// behind.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NimFileManagerTest, MakesFoldersWithTheirParents)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b"));
    EXPECT_TRUE(zrMakeDirs(deep));
    // Asking again for a folder that exists is a success, not an error.
    EXPECT_TRUE(zrMakeDirs(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    write(deep + QStringLiteral("/x.txt"), "x");
    // `x.txt` is a file, so no folder can be made below it.
    EXPECT_FALSE(zrMakeDirs(deep + QStringLiteral("/x.txt/sub")));
    EXPECT_FALSE(zrLibraryFolder().isEmpty());
}

TEST(NimFileManagerTest, ForceCopyReplacesTheTarget)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.txt"));
    const QString to = dir.filePath(QStringLiteral("to.txt"));
    write(from, "new");
    EXPECT_TRUE(zrForceCopy(from, to));
    EXPECT_EQ(read(to), QByteArray("new"));
    write(from, "newer");
    EXPECT_TRUE(zrForceCopy(from, to));
    EXPECT_EQ(read(to), QByteArray("newer"));

    ZqLogRecorder recorder;
    QDir().mkpath(dir.filePath(QStringLiteral("folder")));
    // A folder as the target and a missing source are both refused with a log line, and the
    // earlier target keeps its contents.
    EXPECT_FALSE(zrForceCopy(from, dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(zrForceCopy(dir.filePath(QStringLiteral("missing")), to));
    EXPECT_EQ(read(to), QByteArray("newer"));
    EXPECT_EQ(recorder.lines().size(), 2u);
    const QStringList entries = QDir(dir.path()).entryList(QDir::Files);
    // Exactly these two files may remain, so neither a successful nor a failed copy leaves a
    // temporary one behind.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()),
              (QSet<QString>{QStringLiteral("from.txt"), QStringLiteral("to.txt")}));
}

} // namespace
