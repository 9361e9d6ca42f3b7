// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportFolders.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Exercises the folder checks of the import code: isProtectedSystemFolder, isTrackableFolder and
// isLibraryFolder. The first test creates nothing on disk and runs a table of paths through the
// protection check. The second builds a small tree in a temporary folder below the home folder and
// asks the other two checks about its entries. Paths become file URLs through local, since the
// checks take a QUrl.
QUrl local(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

TEST(ZRImportFoldersTest, SystemAndUserSettingFoldersAreProtected)
{
    // Both locations are asked of Qt at run time, so the rows built from them follow the
    // environment the test runs in.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);

    // A protected folder covers what lies below it, but only by whole path parts: "/usr" takes in
    // "/usr/share/doc", while "/usr2" merely begins with the same letters and stays free.
    const struct {
        QString path;
        bool isProtected;
    } cases[] = {
        {QStringLiteral("/"), true},
        {QStringLiteral("/usr"), true},
        {QStringLiteral("/usr/share/doc"), true},
        {QStringLiteral("/etc"), true},
        {QStringLiteral("/var/lib/x"), true},
        {QStringLiteral("/tmp"), true},
        {config, true},
        {config + QStringLiteral("/dorvane"), true},
        {data + QStringLiteral("/Trash"), true},
        {QDir::homePath() + QStringLiteral("/Documents"), false},
        {QStringLiteral("/usr2"), false},
        {QStringLiteral("/media/disk/receipts"), false},
    };

    for (const auto &testCase : cases)
        EXPECT_EQ(isProtectedSystemFolder(local(testCase.path)), testCase.isProtected)
            << testCase.path.toStdString();
}

TEST(ZRImportFoldersTest, TrackableFoldersAreVisibleFoldersThatAreNoLibrary)
{
    // Below the home folder: the temporary folder is itself protected.
    QTemporaryDir home(QDir::homePath() + QStringLiteral("/dk-import-test-XXXXXX"));
    // Without a valid folder the path would be empty, and the files below would be written to the
    // root of the disk.
    ASSERT_TRUE(home.isValid());
    const QString root = home.path();
    writeTestFile(root + QStringLiteral("/file.pdf"));
    writeTestFile(root + QStringLiteral("/old library/Info.plist"));
    writeTestFile(root + QStringLiteral("/library/info.json"));
    writeTestFile(root + QStringLiteral("/shared.dorvane-package/Info.json"));
    // Left empty, so nothing but its name can get this folder refused.
    QDir().mkpath(root + QStringLiteral("/Books.dorvane-kestrum"));
    QDir().mkpath(root + QStringLiteral("/.hidden"));
    QDir().mkpath(root + QStringLiteral("/receipts"));

    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/file.pdf"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/.hidden"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/old library"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/library"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/shared.dorvane-package"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/Books.dorvane-kestrum"))));
    EXPECT_FALSE(isTrackableFolder(local(root + QStringLiteral("/missing"))));
    EXPECT_FALSE(isTrackableFolder(QUrl(QStringLiteral("https://example.com/receipts"))));
    EXPECT_TRUE(isTrackableFolder(local(root + QStringLiteral("/receipts"))));

    EXPECT_TRUE(isLibraryFolder(local(root + QStringLiteral("/library"))));
    EXPECT_TRUE(isLibraryFolder(local(root + QStringLiteral("/old library"))));
    // Refused for tracking above, yet no library either: the two checks are not opposites of each
    // other.
    EXPECT_FALSE(isLibraryFolder(local(root + QStringLiteral("/shared.dorvane-package"))))
        << "a share package";
}

} // namespace
