// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/UserLogHandler.h"

#include "library/UserLogStore.h"

#include <QCoreApplication>
#include <QMetaObject>

// Sorts log lines by level on whatever thread logs them and hands the kept ones to the store
// through the application's event queue. Filtering comes first, so a dropped line costs no queued
// call. The message and user info travel inside the queued lambda.
UserLogHandler::UserLogHandler(UserLogStore *store)
    : m_store(store)
{
}

void UserLogHandler::log(ZqLogLevel level,
                         const char *,
                         const char *,
                         int,
                         const std::optional<QString> &,
                         const QString &message,
                         const QVariant &userInfo)
{
    std::optional<UserLogLevel> kept;
    if (level == ZqLogLevel_error)
        kept = UserLogLevel::error;
    else if (level == ZqLogLevel_userWarn)
        kept = UserLogLevel::warn;
    else if (level == ZqLogLevel_user)
        kept = UserLogLevel::info;
    // Null before the application object is constructed and after it is destroyed. Without it
    // there is no event queue to carry the line, so the line is dropped.
    QCoreApplication *application = QCoreApplication::instance();
    if (!kept || !application)
        return;
    // The store is only touched on the main thread; the pointer is read there, so a store released in
    // the meantime is seen as gone.
    QMetaObject::invokeMethod(
        application,
        [store = m_store, level = *kept, message, userInfo] {
            if (!store)
                return;
            // Runs from the event loop even when log() was called on the main thread, so a line
            // logged by a receiver of the store's signals cannot re-enter the store halfway
            // through a change.
            switch (level) {
            case UserLogLevel::info:
                store->info(message, userInfo);
                break;
            case UserLogLevel::warn:
                store->warn(message, userInfo);
                break;
            case UserLogLevel::error:
                store->error(message, userInfo);
                break;
            }
        },
        Qt::QueuedConnection);
}
