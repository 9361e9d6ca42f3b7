// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqSyncPresenterDelegate.h"

#include <memory>

class ZqSyncManager;
class ZqSyncManagerPrivate;

// The file presenter's delegate of one sync manager: hands each report over to the main thread, where
// the manager places it, and does nothing once the manager is gone.
class SyncFileChangeTrigger : public ZqSyncPresenterDelegate
{
public:
    SyncFileChangeTrigger(ZqSyncManager &manager, std::weak_ptr<ZqSyncManagerPrivate> alive);

    void triggerSyncForFileChange(const QString &callbackName, const std::optional<QUrl> &url) override;

private:
    ZqSyncManager &m_manager;
    std::weak_ptr<ZqSyncManagerPrivate> m_alive;
};
