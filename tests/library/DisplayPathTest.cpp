// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DisplayPath.h"

#include <QDir>

#include <gtest/gtest.h>

// Checks that displayPath shortens the home folder to a small tilde (U+02DC) and everything up to
// and including com~apple~CloudDocs to iCloud Drive, while another local path stays whole.
TEST(DisplayPathTest, HomeAndCloudFoldersAreShortened)
{
    EXPECT_EQ(displayPath(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Documents/a.pdf"))),
              QString(QChar(0x02DC)) + QStringLiteral("/Documents/a.pdf"));
    EXPECT_EQ(displayPath(QUrl::fromLocalFile(QStringLiteral("/srv/a.pdf"))), QStringLiteral("/srv/a.pdf"));
    EXPECT_EQ(displayPath(QUrl::fromLocalFile(QStringLiteral("/srv/com~apple~CloudDocs/Folder/a.pdf"))),
              QStringLiteral("iCloud Drive/Folder/a.pdf"));
}
