// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqLibraryFileIO.h"

#include "foundation/ZqFileError.h"
#include "library/ZqLibraryFileIOPrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

// Checks the whole-file read and write functions against real files, with a fresh temporary folder
// for each test that touches the disk, so no test depends on another. A typical test writes
// through one function, reads back with zqReadWholeFile() and then lists the folder, hidden names
// included, because a leftover temporary file would show there. Failure has three forms: a thrown
// ZqFileError, false from the exclusive write when the name is taken, and an errno value returned
// by zqRenameOverExclusiveClaim(). The umask belongs to the whole process, so the tests that
// change it put it back right after the write.
TEST(ZqLibraryFileIOTest, WritesAndReplacesWithoutLeavingTemporaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0.dat"));
    zqWriteFileAtomically(path, "first");
    // The explicit length of 12 counts 6 bytes of "second", the zero byte and 5 of "bytes". Built
    // from the literal alone, the array would end at the zero and the test could not tell a cut
    // write from a whole one.
    zqWriteFileAtomically(path, QByteArray("second\0bytes", 12));
    EXPECT_EQ(zqReadWholeFile(path), QByteArray("second\0bytes", 12));
    // Temporary names begin with a dot, so without QDir::Hidden a leftover would go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("0.dat")});
    // Empty content is a valid write: the file stays and the twelve old bytes go.
    zqWriteFileAtomically(path, {});
    EXPECT_EQ(zqReadWholeFile(path), QByteArray());
}

TEST(ZqLibraryFileIOTest, NewFilesGetTheUsualPermissions)
{
    QTemporaryDir dir;
    // Fixed so that the result does not depend on the environment: 0666 without the bits of 022 is
    // 0644.
    const mode_t old = ::umask(022);
    const QString path = dir.filePath(QStringLiteral("info.json"));
    zqWriteFileAtomically(path, "x");
    ::umask(old);

    struct stat info {
    };

    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type, which the mask 0777 removes before the comparison.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ZqLibraryFileIOTest, FailuresThrowAndLeaveNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The name belongs to a folder, which a file cannot replace. The failure comes late enough
    // that a temporary file may already exist, hence the listing below.
    EXPECT_THROW(zqWriteFileAtomically(dir.filePath(QStringLiteral("folder")), "x"), ZqFileError);
    // Parent folders are not created by this function; a missing one is an error.
    EXPECT_THROW(zqWriteFileAtomically(dir.filePath(QStringLiteral("missing/0.dat")), "x"), ZqFileError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    try {
        // Written as try and catch because EXPECT_THROW checks the type only, and callers need to
        // tell a missing file from other failures by its case.
        zqReadWholeFile(dir.filePath(QStringLiteral("none")));
        ADD_FAILURE() << "read a missing file";
    } catch (const ZqFileError &error) {
        EXPECT_EQ(error.errorCase(), ZqFileError::Case::noSuchFile);
    }
    EXPECT_THROW(zqReadWholeFile(dir.filePath(QStringLiteral("folder"))), ZqFileError);
}

TEST(ZqLibraryFileIOTest, ReadsLargeFilesWhole)
{
    QTemporaryDir dir;
    // 3145745 bytes: large enough to need several reads in a chunked loop, and the odd 17 leaves a
    // short last piece.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, which divides no power of two, so a block that was
    // lost, doubled or swapped would not match its neighbour.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    const QString path = dir.filePath(QStringLiteral("big"));
    zqWriteFileAtomically(path, big);
    EXPECT_EQ(zqReadWholeFile(path), big);
}

TEST(ZqLibraryFileIOTest, ExclusiveWriteNeverReplacesWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("5.dat"));
    EXPECT_TRUE(zqWriteFileExclusively(path, "first"));
    EXPECT_EQ(zqReadWholeFile(path), QByteArray("first"));

    // A file, a folder and a dangling link all take the name; none is replaced or followed.
    EXPECT_FALSE(zqWriteFileExclusively(path, "second"));
    // The refused write must leave the content as it was, not merely report false.
    EXPECT_EQ(zqReadWholeFile(path), QByteArray("first"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("6.dat")));
    EXPECT_FALSE(zqWriteFileExclusively(dir.filePath(QStringLiteral("6.dat")), "x"));
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    // The target does not exist, so a check that follows links would take the name for free, and a
    // write through the link would create "elsewhere".
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("7.dat"))));
    EXPECT_FALSE(zqWriteFileExclusively(dir.filePath(QStringLiteral("7.dat")), "x"));
    EXPECT_FALSE(QFileInfo::exists(target));

    // QDir::System is what makes Qt list a dangling link, and sorting by name fixes the order for
    // the comparison.
    EXPECT_EQ(
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
        (QStringList{QStringLiteral("5.dat"), QStringLiteral("6.dat"), QStringLiteral("7.dat")}));
    // False is kept for a taken name; a missing parent folder is a real failure and throws.
    EXPECT_THROW(zqWriteFileExclusively(dir.filePath(QStringLiteral("missing/0.dat")), "x"), ZqFileError);
}

// The way in for file systems without a no-replace rename or hard links.
TEST(ZqLibraryFileIOTest, ClaimedRenameTakesOnlyAFreeName)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before the rename under
    // test.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral(".tmp-a"), "new asset");
    write(QStringLiteral("5.dat"), "stored before");

    // The result is an errno value, 0 for success, and not an exception. After EEXIST the
    // temporary file must still be there, as the next call renames it.
    EXPECT_EQ(zqRenameOverExclusiveClaim(QFile::encodeName(dir.filePath(QStringLiteral(".tmp-a"))),
                                         QFile::encodeName(dir.filePath(QStringLiteral("5.dat")))),
              EEXIST);
    EXPECT_EQ(zqReadWholeFile(dir.filePath(QStringLiteral("5.dat"))), QByteArray("stored before"));

    EXPECT_EQ(zqRenameOverExclusiveClaim(QFile::encodeName(dir.filePath(QStringLiteral(".tmp-a"))),
                                         QFile::encodeName(dir.filePath(QStringLiteral("6.dat")))),
              0);
    EXPECT_EQ(zqReadWholeFile(dir.filePath(QStringLiteral("6.dat"))), QByteArray("new asset"));
    // ".tmp-a" is missing from the list since the second call moved it rather than copied it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("5.dat"), QStringLiteral("6.dat")}));

    // A temporary file that is gone leaves no claim behind.
    EXPECT_EQ(zqRenameOverExclusiveClaim(QFile::encodeName(dir.filePath(QStringLiteral(".tmp-b"))),
                                         QFile::encodeName(dir.filePath(QStringLiteral("7.dat")))),
              ENOENT);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("7.dat"))));
}

TEST(ZqLibraryFileIOTest, PrivateAtomicWritesAreOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.pdf"));
    zqWriteFileAtomically(path, "old, open to others");
    // The file to be replaced can be read by others, and the umask of 0 below takes no bits away,
    // so 0600 can come neither from the old file nor from the umask.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const mode_t old = ::umask(0);
    zqWritePrivateFileAtomically(path, "plain copy");
    ::umask(old);

    struct stat info {
    };

    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(zqReadWholeFile(path), QByteArray("plain copy"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("copy.pdf")});
}

// A write that keeps the file it replaces leaves it beside the new one under a temporary name that
// zqIsTemporaryBeside() knows, whole; so does a move aside. With nothing there, nothing is kept.
TEST(ZqLibraryFileIOTest, ReplacedAndMovedFilesAreKeptBesideUnderTemporaryNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal"));
    // An empty result means that no file was there to keep.
    EXPECT_TRUE(zqWritePrivateFileAtomicallyUnsyncedKeepingOld(path, "first").isEmpty());
    const QString kept = zqWritePrivateFileAtomicallyUnsyncedKeepingOld(path, "second");
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(zqReadWholeFile(path), QByteArray("second"));
    EXPECT_EQ(zqReadWholeFile(kept), QByteArray("first"));
    // The kept file must lie in the same folder, where the name check below expects it.
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(zqIsTemporaryBeside(QFileInfo(kept).fileName(), QStringLiteral("journal")));

    // Moving aside frees the name at once and hands back the new path, from which the content can
    // still be read. A second call finds nothing and returns an empty string.
    const QString aside = zqMoveAsideForRemoval(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(zqReadWholeFile(aside), QByteArray("second"));
    EXPECT_TRUE(zqIsTemporaryBeside(QFileInfo(aside).fileName(), QStringLiteral("journal")));
    EXPECT_TRUE(zqMoveAsideForRemoval(path).isEmpty());
}

TEST(ZqLibraryFileIOTest, TemporaryNamesBesideAFileAreToldApartFromOthers)
{
    struct Case {
        const char *name;
        bool temporary;
    };

    // The part between ".journal." and ".tmp" has to be present and free of capitals, as "k3x9a"
    // and "0" are. The other entries each break one condition: the leading dot, the middle part,
    // its letter case, the ending or the name of the file.
    for (const Case c : {Case{".journal.k3x9a.tmp", true},
                         Case{".journal.0.tmp", true},
                         Case{"journal", false},
                         Case{".journal..tmp", false},
                         Case{".journal.K3X.tmp", false},
                         Case{".journal.k3x.tmp.part", false},
                         Case{".journals.k3x.tmp", false},
                         Case{".other.k3x.tmp", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zqIsTemporaryBeside(QString::fromLatin1(c.name), QStringLiteral("journal")), c.temporary);
    }
}
