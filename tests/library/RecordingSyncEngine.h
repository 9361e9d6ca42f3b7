// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUid.h"
#include "library/ZqLibrarySyncEngine.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <functional>

// Stands in for the sync manager: records what the library calls, plays change capture by counting the
// objects of every save of the main context while attached, and ends the start-up pass at once (posting
// zq_didFinishStartupSync later on the main thread) unless told to hold it.
class RecordingSyncEngine : public ZqLibrarySyncEngine
{
public:
    explicit RecordingSyncEngine(QUrl databaseUrl, bool forceRebuild)
        : forceRebuild(forceRebuild)
        , m_databaseUrl(std::move(databaseUrl))
    {
    }

    QString localClientId() const override { return clientId; }

    QString workspaceId() const override { return workspace; }

    qint64 takeNextAssetIndex() override { return nextAssetIndex++; }

    void persistAssetIndex() override {}

    QUrl localDatabaseURL() override
    {
        calls.append(QStringLiteral("localDatabaseURL"));
        return m_databaseUrl;
    }

    void addObservers(ManagedObjectContext &moc) override
    {
        calls.append(QStringLiteral("addObservers"));
        m_capture = QObject::connect(&moc, &ManagedObjectContext::didSave, [this](const DidSaveEvent &event) {
            capturedChanges += event.inserted.size() + event.updated.size() + event.deleted.size();
        });
    }

    void removeObservers() override
    {
        calls.append(QStringLiteral("removeObservers"));
        QObject::disconnect(m_capture);
    }

    void triggerSyncImmediate(const QString &reason) override
    {
        calls.append(QStringLiteral("triggerSyncImmediate ") + reason);
        if (holdStartup)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] { ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync); },
            Qt::QueuedConnection);
    }

    QString clientId = zqNewUID();
    QString workspace = zqNewUID();
    qint64 nextAssetIndex = 0;
    bool forceRebuild = false;
    bool holdStartup = false;
    QStringList calls;
    // Changes of the saves made while change capture was attached.
    int capturedChanges = 0;

private:
    QUrl m_databaseUrl;
    QMetaObject::Connection m_capture;
};
