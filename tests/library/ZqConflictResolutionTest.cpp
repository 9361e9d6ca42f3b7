// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictResolution.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ZqConflictResolutionTest, NothingToResolveAndNothingTouched)
{
    QTemporaryDir dir;
    // A sync tool's conflict copy beside a transaction stays as it is.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("transactions/c/1")));
    const QString conflict = dir.filePath(QStringLiteral("transactions/c/1/0.sync-conflict-20260101.dat"));
    QFile file(conflict);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(resolveConflictsAt(QUrl::fromLocalFile(dir.path())));
    EXPECT_TRUE(QFile::exists(conflict));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("transactions/c/1/0.dat"))));
}
