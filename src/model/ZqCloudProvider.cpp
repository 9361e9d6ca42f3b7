// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqCloudProvider.h"

// Answers everything with constants, whatever the URL: the file is current, no download runs, a
// request does nothing, and no watch is made, so the callback is dropped uncalled.
std::optional<ZqCloudProvider::DownloadStatus> ZqLocalCloudProvider::downloadStatus(const QUrl &fileUrl) const
{
    Q_UNUSED(fileUrl);
    return DownloadStatus::current;
}

bool ZqLocalCloudProvider::isDownloading(const QUrl &fileUrl) const
{
    Q_UNUSED(fileUrl);
    return false;
}

void ZqLocalCloudProvider::startDownloading(const QUrl &fileUrl)
{
    Q_UNUSED(fileUrl);
}

std::unique_ptr<ZqCloudProvider::Watch> ZqLocalCloudProvider::watch(const QUrl &fileUrl,
                                                                    std::function<void()> changed)
{
    Q_UNUSED(fileUrl);
    Q_UNUSED(changed);
    return nullptr;
}
