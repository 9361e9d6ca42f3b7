// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonParser.h"
#include "foundation/ZqUid.h"
#include "model/RecordLookup.h"
#include "sync/SyncLibraryFixture.h"

#include <QFile>
#include <QTimeZone>

#include <memory>

// Another machine of the library as the read tests need it: it writes its transaction files into the
// library's "transactions" folder with the file codec, each file chained to the one before.
struct RemoteClientWriter {
    QString clientId = zqNewUID();
    qint64 index = 0;
    std::optional<QString> previousHash; // before the first file: the info file's checksum

    // Writes the changes as the next file; answers its index.
    qint64 write(ZqStorage &storage, const ZqJsonValue::Array &changes, qint64 timestamp = 1700000000)
    {
        if (index == 0 && !previousHash)
            previousHash = storage.infoChecksum();
        const QByteArray bytes = encodeSyncTransaction(
            changes,
            timestamp,
            previousHash,
            index == 0 ? std::optional(QStringLiteral("device-") + clientId) : std::nullopt);
        storage.zqWrite(*storage.transactionFilePath(clientId, index), bytes);
        previousHash = ZqStorage::checksum(bytes);
        return index++;
    }

    // Leaves a gap: the next file is never written.
    void skip() { ++index; }
};

// A library with a sync manager whose read passes go into a private child of the main context.
struct SyncReadFixture : SyncLibraryFixture {
    std::unique_ptr<ManagedObjectContext> pass;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, QTimeZone::utc());

    void openReader(bool forceRebuild = false)
    {
        writeInfo(false);
        manager = std::make_unique<ZqSyncManager>(libraryUrl, storage, forceRebuild, &duplicates);
        manager->attach(*main);
        manager->setClock([this] { return now; });
        pass = main->makePrivateChild();
        pass->setRemoteChangeMode(true);
    }

    void TearDown() override
    {
        pass.reset();
        SyncLibraryFixture::TearDown();
    }

    // One read pass, saved into the store as the sync operation saves it.
    void readPass()
    {
        manager->applyRemoteChanges(*pass);
        pass->performAndWait([&] { ASSERT_TRUE(pass->save()); });
        main->processPendingChanges();
        ASSERT_TRUE(main->save());
    }

    // The saved value of a record's attribute, read from the store (nil when there is no such record).
    StoreValue stored(const QString &uid, const QString &key)
    {
        ManagedObject *object =
            zqGetRecordObjectIncludingDeleted(main.get(), QString::fromLatin1(BaseSchema::entityName), uid);
        return object ? object->value(key) : StoreValue();
    }

    ManagedObject *record(const QString &uid)
    {
        ManagedObject *object = nullptr;
        pass->performAndWait([&] {
            object = zqGetRecordObjectIncludingDeleted(pass.get(),
                                                       QString::fromLatin1(BaseSchema::entityName),
                                                       uid);
        });
        return object;
    }

    static ZqJsonValue::Object change(const QString &uid,
                                      qint64 version,
                                      const char *type,
                                      ZqJsonValue::Object fields)
    {
        fields[QStringLiteral("_id")] = uid;
        fields[QStringLiteral("_v")] = ZqJsonValue(static_cast<long long>(version));
        if (type)
            fields[QStringLiteral("_type")] = ZqJsonValue(type);
        return fields;
    }

    static ZqJsonValue json(const char *text)
    {
        return *ZqJsonParser::parse(QByteArray(text), ZqJsonParser::Syntax::strict);
    }
};
