#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncStatusFile.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

QUrl ZqSyncManager::localDatabaseURL()
{
    return ::localDatabaseURL(workspaceId(), d->libraryUrl);
}

void ZqSyncManager::addObservers(ManagedObjectContext &moc)
{
    attach(moc);
}

void ZqSyncManager::removeObservers()
{
    detach();
    if (!flush())
        zqLogWarning(QStringLiteral("#sync the status was not written at close"));
}

void ZqSyncManager::triggerSyncImmediate(const QString &reason)
{
    zqLogInfo(QStringLiteral("#sync triggered: ") + reason);
    const bool startup = reason == QLatin1String("Initial setup");
    // Queued, so that the opening that asks for it has returned to the event loop first; the manager may
    // be gone by then (a library closed at once).
    std::weak_ptr<ZqSyncManagerPrivate> weak = d;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, weak, startup] {
            const std::shared_ptr<ZqSyncManagerPrivate> alive = weak.lock();
            if (!alive)
                return;
            QPointer<ManagedObjectContext> main = alive->attachedContext;
            if (main) {
                try {
                    std::unique_ptr<ManagedObjectContext> pass = main->makePrivateChild();
                    pass->setRemoteChangeMode(true);
                    applyRemoteChanges(*pass);
                    bool saved = false;
                    pass->performAndWait([&] { saved = pass->save(); });
                    main->processPendingChanges();
                    if (!saved || !main->save())
                        zqLogWarning(QStringLiteral("#sync the read pass could not be saved"));
                } catch (const std::exception &error) {
                    zqLogError(QStringLiteral("#sync read pass failed: ") + zqDescribe(error));
                }
            }
            if (startup)
                ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
        },
        Qt::QueuedConnection);
}
