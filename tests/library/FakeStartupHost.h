// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZRLibraryStartupHost.h"

#include <QStringList>

#include <functional>
#include <memory>

class ZqICloudDownload;
class ZqUnlockSession;

// Stands in for the library window: records what the library asks of it and keeps what it is shown.
class FakeStartupHost : public ZRLibraryStartupHost
{
public:
    void showUnlock(std::shared_ptr<ZqUnlockSession> session) override
    {
        calls.append(QStringLiteral("showUnlock"));
        unlock = std::move(session);
    }

    void showICloudDownload(std::shared_ptr<ZqICloudDownload> shown) override
    {
        calls.append(QStringLiteral("showICloudDownload"));
        download = std::move(shown);
        if (onDownload)
            onDownload(*download);
    }

    void finishLoading() override { calls.append(QStringLiteral("finishLoading")); }

    void closeWindow() override { calls.append(QStringLiteral("closeWindow")); }

    void endEditing() override
    {
        calls.append(QStringLiteral("endEditing"));
        if (onEndEditing)
            onEndEditing();
    }

    QStringList calls;
    std::shared_ptr<ZqUnlockSession> unlock;
    std::shared_ptr<ZqICloudDownload> download;
    std::function<void()> onEndEditing;
    // Runs before the download starts.
    std::function<void(ZqICloudDownload &)> onDownload;
};
