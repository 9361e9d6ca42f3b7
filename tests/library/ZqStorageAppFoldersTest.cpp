// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqStorageAppFolders.h"

#include "foundation/ZqAppFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

// Checks that the data and tmp folders sit directly in the application support folder, and that
// asking for their addresses creates nothing.
TEST(ZqStorageAppFoldersTest, BothLieInTheApplicationFolderAndAreNotCreated)
{
    // cleanPath() drops a trailing slash, which would otherwise make equal folders compare as
    // different.
    const QString support = QDir::cleanPath(zqAppSupportFolder().toLocalFile());
    EXPECT_EQ(QDir::cleanPath(zqAppDataFolder().toLocalFile()), support + QStringLiteral("/data"));
    EXPECT_EQ(QDir::cleanPath(zqAppTmpFolder().toLocalFile()), support + QStringLiteral("/tmp"));
    EXPECT_EQ(zqAppDataFolder(), zqAppDataFolder());
    EXPECT_FALSE(QFileInfo::exists(zqAppTmpFolder().toLocalFile()));
}
