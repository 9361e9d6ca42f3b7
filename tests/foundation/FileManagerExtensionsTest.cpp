// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileManagerExtensions.h"

#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Only builds the URL of a path below the temporary folder; nothing is created on disk.
QUrl urlIn(const QTemporaryDir &dir, const QString &relative)
{
    return QUrl::fromLocalFile(dir.filePath(relative));
}

// Maps the URLs back to paths relative to the folder, so expectations do not depend on its random
// name. A set is used because the order of a listing is not checked.
QSet<QString> relativeNames(const QTemporaryDir &dir, const QList<QUrl> &urls)
{
    QSet<QString> names;
    for (const QUrl &url : urls)
        names.insert(QDir(dir.path()).relativeFilePath(url.toLocalFile()));
    return names;
}

TEST(FileManagerExtensionsTest, RemovalsTouchOnlyTheirKind)
{
    QTemporaryDir dir;
    writeTestFile(dir.filePath(QStringLiteral("folder/inner.txt")), "x");
    writeTestFile(dir.filePath(QStringLiteral("file.txt")), "x");
    // Starts recording before the refused calls, so the check for no lines further down shows that
    // refusing a wrong kind, a missing file or a web URL is silent.
    ZqLogRecorder recorder;
    EXPECT_FALSE(zqRemoveFile(urlIn(dir, QStringLiteral("folder"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    EXPECT_FALSE(zqRemoveFolder(urlIn(dir, QStringLiteral("file.txt"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("file.txt"))).isFile());
    EXPECT_FALSE(zqRemoveFile(urlIn(dir, QStringLiteral("missing"))));
    EXPECT_FALSE(zqRemoveFile(QUrl(QStringLiteral("https://example.com/file.txt"))));
    EXPECT_TRUE(recorder.lines().empty());

    // The same two items now go away with the matching functions, which shows that the refusals
    // above came from the kind and not from the disk. The folder still holds inner.txt, so its
    // removal has to be recursive.
    EXPECT_TRUE(zqRemoveFile(urlIn(dir, QStringLiteral("file.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("file.txt"))));
    EXPECT_TRUE(zqRemoveFolder(urlIn(dir, QStringLiteral("folder"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("folder"))));
}

TEST(FileManagerExtensionsTest, MakeDirectoryAndContents)
{
    QTemporaryDir dir;
    const QUrl deep = urlIn(dir, QStringLiteral("a/b"));
    EXPECT_EQ(zqMakeDirectory(deep), deep);
    // A second call on an existing folder counts as success and returns the URL again. The first
    // call also had to create the parent "a".
    EXPECT_EQ(zqMakeDirectory(deep), deep);
    writeTestFile(dir.filePath(QStringLiteral("a/.hidden")), "x");
    writeTestFile(dir.filePath(QStringLiteral("a/visible")), "x");
    const std::optional<QStringList> names = zqContentsOfDirectory(urlIn(dir, QStringLiteral("a")));
    ASSERT_TRUE(names);
    // The names cover hidden entries and subfolders, but only one level deep. They are compared as
    // a set because their order is not checked.
    EXPECT_EQ(QSet<QString>(names->begin(), names->end()),
              (QSet<QString>{QStringLiteral("b"), QStringLiteral(".hidden"), QStringLiteral("visible")}));
    EXPECT_FALSE(zqContentsOfDirectory(urlIn(dir, QStringLiteral("missing"))));
    EXPECT_FALSE(zqContentsOfDirectory(QUrl(QStringLiteral("https://example.com/"))));

    // Created only now, so that whatever the calls above may log is not counted in the single line
    // expected below.
    ZqLogRecorder recorder;
    // "a/visible" is a regular file, so no folder can be made beneath it, whatever the
    // permissions.
    EXPECT_FALSE(zqMakeDirectory(urlIn(dir, QStringLiteral("a/visible/sub"))));
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_TRUE(recorder.lines()[0].message.startsWith(QStringLiteral("#files zqMakeDirectory failed for ")));
}

TEST(FileManagerExtensionsTest, UniqueFileUrlCountsUpFromTwo)
{
    QTemporaryDir dir;
    // A free name comes back unchanged; the counter starts only on a clash.
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("a.pdf"))), urlIn(dir, QStringLiteral("a.pdf")));
    writeTestFile(dir.filePath(QStringLiteral("a.pdf")), "x");
    writeTestFile(dir.filePath(QStringLiteral("a 2.pdf")), "x");
    writeTestFile(dir.filePath(QStringLiteral("x.tar.gz")), "x");
    writeTestFile(dir.filePath(QStringLiteral("Notes")), "x");
    writeTestFile(dir.filePath(QStringLiteral("Report.pdf")), "x");
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("a.pdf"))), urlIn(dir, QStringLiteral("a 3.pdf")));
    // The number goes before the last suffix only, giving "x.tar 2.gz". A name without a suffix,
    // like "Notes", gets it at the end.
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("x.tar.gz"))),
              urlIn(dir, QStringLiteral("x.tar 2.gz")));
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("Notes"))), urlIn(dir, QStringLiteral("Notes 2")));
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("Report.pdf"))),
              urlIn(dir, QStringLiteral("Report 2.pdf")));
}

TEST(FileManagerExtensionsTest, UniqueFileUrlTreatsADanglingLinkAsTaken)
{
    QTemporaryDir dir;
    // The link's target is never created. QFileInfo::exists follows links and would report such a
    // name as free, so the link itself has to be noticed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("r.pdf"))));
    EXPECT_EQ(zqUniqueFileURL(urlIn(dir, QStringLiteral("r.pdf"))), urlIn(dir, QStringLiteral("r 2.pdf")));
}

TEST(FileManagerExtensionsTest, UniqueNamesForABatch)
{
    QTemporaryDir dir;
    writeTestFile(dir.filePath(QStringLiteral("Report.pdf")), "x");
    // Knows the files in the folder and also the names it has handed out. No file is written
    // between the calls, so "Report 3.pdf" can only follow from remembering "Report 2.pdf".
    ZqUniqueFileNames names(QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(names.take(QStringLiteral("Report.pdf")), QStringLiteral("Report 2.pdf"));
    EXPECT_EQ(names.take(QStringLiteral("Report.pdf")), QStringLiteral("Report 3.pdf"));
    EXPECT_EQ(names.take(QStringLiteral("x.tar.gz")), QStringLiteral("x.tar.gz"));
    EXPECT_EQ(names.take(QStringLiteral("x.tar.gz")), QStringLiteral("x.tar 2.gz"));
    // A name handed out earlier under its own spelling is skipped by the counter.
    EXPECT_EQ(names.take(QStringLiteral("Notes 2")), QStringLiteral("Notes 2"));
    EXPECT_EQ(names.take(QStringLiteral("Notes")), QStringLiteral("Notes"));
    EXPECT_EQ(names.take(QStringLiteral("Notes")), QStringLiteral("Notes 3"));

    // Made without a folder, so only names already handed out can clash. The first take keeps
    // "Scan.pdf" and the counter starts at 2, which makes the 2000th name "Scan 2000.pdf".
    ZqUniqueFileNames many;
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(many.take(QStringLiteral("Scan.pdf")));
    EXPECT_EQ(seen.size(), 2000);
    EXPECT_TRUE(seen.contains(QStringLiteral("Scan 2000.pdf")));
}

TEST(FileManagerExtensionsTest, CountingSkipsSystemFilesByExactName)
{
    QTemporaryDir dir;
    // Holds both "Thumbs.db" and "thumbs.db", so the test needs a file system that tells upper
    // from lower case. Only the exact spellings count as system files.
    for (const char *name : {"Thumbs.db",
                             "desktop.ini",
                             "upload.tmp",
                             "thumbs.db",
                             "report.TMP",
                             "sub/1.dat",
                             "sub/deeper/2.dat",
                             "Books.dorvane-kestrum/inside.dat",
                             ".hiddenfolder/3.dat",
                             ".hidden"})
        writeTestFile(dir.filePath(QString::fromLatin1(name)), "x");
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("thumbs.db")), dir.filePath(QStringLiteral("link.dat"))));
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    // thumbs.db, report.TMP, 1.dat, 2.dat and the file inside the package; never the link.
    EXPECT_EQ(zqCountFilesRecursively(folder, true), 5);
    // With the filter off, Thumbs.db, desktop.ini and upload.tmp join the five above, making 8.
    // The two hidden entries stay out either way.
    EXPECT_EQ(zqCountFilesRecursively(folder, false), 8);
}

TEST(FileManagerExtensionsTest, ListingSkipsIconHiddenFilesAndPackageContents)
{
    QTemporaryDir dir;
    for (const char *name : {"Icon",
                             "Icon.png",
                             "a/b.pdf",
                             ".hidden.pdf",
                             ".git/config",
                             "Books.dorvane-kestrum/x.pdf",
                             "Share.dorvane-package/y.pdf"})
        writeTestFile(dir.filePath(QString::fromLatin1(name)), "x");
    // "Icon" is left out by its full name, so "Icon.png" stays. Unlike the counting, which looks
    // inside a package folder, the listing leaves out what such folders contain.
    EXPECT_EQ(relativeNames(dir, zqListAllVisibleFiles(QUrl::fromLocalFile(dir.path()))),
              (QSet<QString>{QStringLiteral("Icon.png"), QStringLiteral("a/b.pdf")}));
}

TEST(FileManagerExtensionsTest, MissingOrUnreadableFolderLogsAndGivesNothing)
{
    QTemporaryDir dir;
    ZqLogRecorder recorder;
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(zqCountFilesRecursively(missing, true), 0);
    EXPECT_TRUE(zqListAllVisibleFiles(missing).isEmpty());
    const QStringList messages = recorder.messages();
    // Fatal because the messages are indexed next. Each call logs once, in the order of the calls,
    // and its tags tell counting from listing.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("#sync #count Error accessing file://")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("#files Error accessing file://")));

    if (::geteuid() != 0) { // root reads through permissions
        writeTestFile(dir.filePath(QStringLiteral("locked/a.dat")), "x");
        writeTestFile(dir.filePath(QStringLiteral("open.dat")), "x");
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0);
        // An unreadable subfolder adds nothing but does not stop the walk, so open.dat is still
        // counted. The check is non-fatal so that the permissions are restored afterwards;
        // otherwise QTemporaryDir could not clear the locked folder.
        EXPECT_EQ(zqCountFilesRecursively(QUrl::fromLocalFile(dir.path()), true), 1);
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0700);
    }
}

} // namespace
