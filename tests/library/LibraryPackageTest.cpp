// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryPackage.h"

#include "LibraryFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Covers how a URL is recognised as a library and how a recognised one is handed to the opener set
// with zqSetLibraryOpener. An existing folder qualifies by its package name, even when empty, or
// by an info.json inside it. The info file itself, a folder that merely contains libraries and a
// web address do not.
TEST(LibraryPackageTest, LibrariesAreFoldersWithAnInfoFileOrThePackageName)
{
    LibraryFixture fixture;
    QTemporaryDir plain;
    const QString named = plain.filePath(QStringLiteral("New.dorvane-kestrum"));
    ASSERT_TRUE(QDir().mkpath(named));
    const QString plainFolderLibrary = plain.filePath(QStringLiteral("Receipts"));
    ASSERT_TRUE(QDir().mkpath(plainFolderLibrary));
    QFile info(QDir(plainFolderLibrary).filePath(QStringLiteral("info.json")));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write(fixture.info.encoded());
    info.close();

    EXPECT_TRUE(isLibraryPackage(fixture.folderUrl()));
    EXPECT_TRUE(isLibraryPackage(QUrl::fromLocalFile(named)));
    EXPECT_TRUE(isLibraryPackage(QUrl::fromLocalFile(plainFolderLibrary)));
    EXPECT_FALSE(isLibraryPackage(QUrl::fromLocalFile(plain.path())));
    EXPECT_FALSE(isLibraryPackage(
        QUrl::fromLocalFile(QDir(plainFolderLibrary).filePath(QStringLiteral("info.json")))));
    EXPECT_FALSE(isLibraryPackage(QUrl(QStringLiteral("https://example.org/x.dorvane-kestrum"))));
}

TEST(LibraryPackageTest, LibraryIsOpenedLaterOnTheMainThread)
{
    LibraryFixture fixture;
    QList<QUrl> opened;
    zqSetLibraryOpener([&opened](const QUrl &url) { opened.append(url); });
    EXPECT_FALSE(openIfLibraryPackage(QUrl::fromLocalFile(fixture.root.path())));
    EXPECT_TRUE(openIfLibraryPackage(fixture.folderUrl()));
    // openIfLibraryPackage answers at once but only queues the opening, so the opener runs when
    // qWaitFor processes events.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    // The opener is global and captures the local list by reference, so it must be replaced before
    // the test returns.
    zqSetLibraryOpener({});
    EXPECT_EQ(opened, QList<QUrl>{fixture.folderUrl()});
}

} // namespace
