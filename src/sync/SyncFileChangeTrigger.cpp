// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncFileChangeTrigger.h"

#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QCoreApplication>
#include <QMetaObject>

SyncFileChangeTrigger::SyncFileChangeTrigger(ZqSyncManager &manager,
                                             std::weak_ptr<ZqSyncManagerPrivate> alive)
    : m_manager(manager)
    , m_alive(std::move(alive))
{
}

void SyncFileChangeTrigger::triggerSyncForFileChange(const QString &callbackName,
                                                     const std::optional<QUrl> &url)
{
    // The manager lives and dies on the main thread: alive there means the manager is there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [manager = &m_manager, alive = m_alive, callbackName, url] {
            if (alive.lock())
                manager->triggerSyncForFileChange(callbackName, url);
        },
        Qt::QueuedConnection);
}
