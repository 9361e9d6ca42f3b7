// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqUid.h"
#include "library/DuplicateCache.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/LibraryVerifier.h"
#include "sync/SyncLibraryFixture.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

// Runs the work on a thread of its own, as a copy runs on the import queue, while the main thread goes on
// serving its events: work that hops to the main thread (a context's parent, an alert) must not wait for
// a main thread that waits for it.
template <typename Work> auto runOffMainThread(Work work)
{
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

// A library folder written file by file, as other machines leave it: info file, numbered transaction
// files per client (chained to the info file and to each other) and asset files, sealed with a fixed key
// when the library is encrypted.
struct SourceLibraryWriter {
    QTemporaryDir dir;
    QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Source.dorvane-kestrum")));
    std::shared_ptr<ZqStorageSystem> storage = std::make_shared<ZqStorageSystem>(url);
    SyncInfoFile info;

    explicit SourceLibraryWriter(bool encrypted = false)
    {
        EXPECT_TRUE(QDir().mkpath(url.toLocalFile()));
        info.apiVersion = 5;
        info.createClientId = zqNewUID();
        info.createDate = 1700000000;
        info.createDeviceId = QStringLiteral("source-device");
        info.workspaceId = zqNewUID();
        info.workspaceType = QStringLiteral("dorvane2");
        if (encrypted) {
            info.encryption = SyncLibraryFixture::testEncryptionBlock();
            storage->setEncryptionKey(SyncLibraryFixture::testKey());
        }
        storage->writeInfoFile(info);
    }

    QString path() const { return url.toLocalFile(); }

    void writeTransaction(const QString &client, qint64 index, const ZqJsonValue::Array &changes)
    {
        // The source's own chain plays no part: the copy chains its files afresh.
        const QByteArray encoded = encodeSyncTransaction(changes,
                                                         1700000000 + index,
                                                         QStringLiteral("old-chain"),
                                                         QStringLiteral("device-") + client.left(4),
                                                         QStringLiteral("dk"));
        storage->write(*storage->transactionFilePath(client, index), encoded);
    }

    // Stores the bytes as asset `index` of the client; the reference names what `claimed` describes.
    AssetInfo writeAsset(const QString &client,
                         qint64 index,
                         const QByteArray &bytes,
                         const std::optional<QByteArray> &claimed = std::nullopt,
                         bool store = true)
    {
        const AssetContent content = AssetContent::fromData(claimed.value_or(bytes),
                                                            QStringLiteral("r.pdf"),
                                                            QStringLiteral("application/pdf"));
        if (store)
            storage->write(
                zqDistributedRelativePath(QStringLiteral("assets"), client, index, QStringLiteral(".dat"))
                    ->split(u'/'),
                bytes);
        return {client, index, content.size, content.type, content.checksum, content.name};
    }
};

// A library folder opened as a machine that has never seen it: a read pass of every transaction into a
// fresh store, and the integrity check of the folder.
struct LibraryReadBack {
    QTemporaryDir dir;
    std::shared_ptr<ZqStorageSystem> storage;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    DuplicateCache duplicates;
    std::unique_ptr<ZqSyncManager> manager;

    explicit LibraryReadBack(const QUrl &library, const std::optional<QString> &password = std::nullopt)
        : storage(std::make_shared<ZqStorageSystem>(library))
    {
        const SyncInfoFile info = storage->loadInfoFile();
        EXPECT_EQ(info.encryption.has_value(), password.has_value());
        if (password && info.encryption) {
            // The key derivation refuses the main thread.
            EXPECT_TRUE(std::async(std::launch::async, [&] {
                            return storage->tryUnlock(*password, *info.encryption);
                        }).get());
        }
        store = std::make_shared<SqliteStore>(dir.filePath(QStringLiteral("cache.sqlite")),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
        manager = std::make_unique<ZqSyncManager>(library, storage, true, &duplicates);
        manager->attach(*main);
        std::unique_ptr<ManagedObjectContext> pass = main->makePrivateChild();
        pass->setRemoteChangeMode(true);
        manager->applyRemoteChanges(*pass);
        pass->performAndWait([&] { EXPECT_TRUE(pass->save()); });
        main->processPendingChanges();
        EXPECT_TRUE(main->save());
    }

    ~LibraryReadBack()
    {
        manager.reset();
        main.reset();
    }

    // The stored value of a record's key; nil without such a record.
    StoreValue value(const QString &uid, const QString &key)
    {
        ManagedObject *object =
            zqGetRecordObjectIncludingDeleted(main.get(), QString::fromLatin1(BaseSchema::entityName), uid);
        return object ? object->value(key) : StoreValue();
    }

    LibraryVerificationResult verify() { return zqCheckLibraryIntegrity(*storage); }
};
