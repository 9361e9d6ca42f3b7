// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqFileError.h"
#include "library/DuplicateCache.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "model/ZqDevice.h"
#include "platform/crypto/ZqSealedBox.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncStatusFile.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// A storage that refuses writes into folders without the owner's write bit, as the kernel does for every
// user but root: the tests run as root in CI, where permissions alone would not stop a write.
class ModeHonouringStorage : public ZqStorageSystem
{
public:
    using ZqStorageSystem::ZqStorageSystem;

    // Runs first in every write of a transaction file, on the write queue. Set while no write runs.
    std::function<void()> beforeWrite;

    bool zqWriteExclusive(const QStringList &path, const QByteArray &data) override
    {
        if (beforeWrite)
            beforeWrite();
        const QFileInfo folder(QFileInfo(localPath(path)).absolutePath());
        if (folder.exists() && !(folder.permissions() & QFileDevice::WriteOwner))
            throw ZqFileError(ZqFileError::Case::permissionDenied,
                              folder.filePath(),
                              QStringLiteral("read-only"));
        return ZqStorageSystem::zqWriteExclusive(path, data);
    }
};

// A library folder with an info file, a store of the shipped model with its main context, and a sync
// manager over both.
struct SyncLibraryFixture : ::testing::Test {
    QTemporaryDir folder;
    QUrl libraryUrl = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Library.dorvane")));
    std::shared_ptr<ModeHonouringStorage> storage = std::make_shared<ModeHonouringStorage>(libraryUrl);
    QString infoChecksum;
    std::shared_ptr<SqliteStore> store;
    std::unique_ptr<ManagedObjectContext> main;
    std::unique_ptr<ZqSyncManager> manager;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(libraryUrl.toLocalFile()));
        store = std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("cache.sqlite")),
                                              ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
        main = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*main);
    }

    void TearDown() override
    {
        manager.reset();
        main.reset();
    }

    QString workspaceId() const { return QStringLiteral("WS") + QString::number(qHash(folder.path())); }

    // This machine's own folder of the library's sync files.
    QString localFolder() const { return localStorageUrl(workspaceId(), libraryUrl).toLocalFile(); }

    void writeInfo(bool encrypted)
    {
        SyncInfoFile info;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.workspaceId = workspaceId();
        info.workspaceType = QStringLiteral("dorvane2");
        if (encrypted)
            info.encryption = testEncryptionBlock();
        infoChecksum = storage->writeInfoFile(info);
    }

    // The encryption block of a library sealed with testKey(); no password derives it.
    static SyncEncryptionInfo testEncryptionBlock()
    {
        SyncEncryptionInfo block;
        block.algorithm = QStringLiteral("AES-GCM");
        block.salt = QStringLiteral("c2FsdA");
        block.verify = QStringLiteral("dmVyaWZ5");
        return block;
    }

    DuplicateCache duplicates;

    void openManager(bool encrypted = false)
    {
        writeInfo(encrypted);
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, false, &duplicates);
        manager->attach(*main);
    }

    static ZqSymmetricKey testKey() { return *ZqSymmetricKey::fromBytes(QByteArray(32, 'k')); }

    ManagedObject *insertDocument(const QString &title)
    {
        ManagedObject *document = main->insertObject(QStringLiteral("DocumentSchema"));
        document->setValue(QStringLiteral("title"), title);
        return document;
    }

    // Ends the event-loop turn of the edits (which captures them) and waits for the file.
    void capture()
    {
        main->processPendingChanges();
        manager->waitUntilWritten();
    }

    QString transactionPath(qint64 index) const
    {
        return libraryUrl.toLocalFile() + u'/'
               + storage->transactionFilePath(manager->localClientId(), index)->join(u'/');
    }

    QByteArray storedBytes(qint64 index) const
    {
        QFile file(transactionPath(index));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    SyncTransactionDescription transaction(qint64 index, bool sealed = false) const
    {
        const QByteArray stored = storedBytes(index);
        return decodeSyncTransaction(sealed ? ZqSealedBox::open(stored, testKey()) : stored);
    }
};
