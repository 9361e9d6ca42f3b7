// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqCloudProvider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks that the local provider reports a missing file and a folder alike as downloaded, that
// starting a download does not throw, and that watch() returns null without calling the callback.
TEST(ZqCloudProviderTest, LocalProviderReportsEveryFileDownloaded)
{
    QTemporaryDir dir;
    ZqLocalCloudProvider provider;
    for (const QUrl &url : {QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.pdf"))),
                            QUrl::fromLocalFile(dir.path())}) {
        EXPECT_EQ(provider.downloadStatus(url), ZqCloudProvider::DownloadStatus::current);
        EXPECT_FALSE(provider.isDownloading(url));
        EXPECT_NO_THROW(provider.startDownloading(url));
        bool called = false;
        EXPECT_EQ(provider.watch(url, [&] { called = true; }), nullptr);
        EXPECT_FALSE(called);
    }
}
