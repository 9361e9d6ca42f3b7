// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// One remote change that waits for the record it belongs to. The change keeps the exact JSON of its line
// (numbers as their text). Plain value.
struct PendingChangeData {
    QString uid;
    ZqJsonValue::Object change;
    qint64 vtRemote = 0;
    qint64 transactionTimestamp = 0;
    QString remoteClientId;
    std::optional<qint64> transactionIndex;

    // Throws ZqAnyCodableError when a change value has no JSON form.
    ZqJsonValue toJson() const;
    static PendingChangeData fromJson(const ZqJsonValue &json, const QString &path = QString());
};

// The per-machine state of one library's sync: how far this machine has written and read the library's
// transaction files. Plain value; the one live instance belongs to the sync manager, behind its lock.
struct SyncStatus {
    using ClientIndexes = std::map<QString, std::vector<qint64>>;

    qint64 apiVersion = 0;
    std::optional<std::map<QString, QString>> clientToDeviceId;
    qint64 databaseVersion = 0;
    std::optional<std::map<QString, ClientIndexes>> entryTransactionHistory;
    std::optional<bool> initialSyncComplete;
    qint64 lastSync = 0; // whole seconds since 1970-01-01 UTC
    QString libraryUrl;
    qint64 localAssetIndex = 0;
    QString localClientId;
    qint64 localIndex = 0;
    std::optional<QString> localPreviousHash;
    // The machine that wrote the status file; a status carried to another machine must not be used there,
    // or two machines would write under one client id.
    std::optional<QString> machineId;
    // Files of other clients that the reader went on without (missing or damaged for too long, or in a
    // rebuild), by client, in ascending order: each pass reads them again, and one that has arrived or
    // been mended is applied and leaves the list. Absent when there are none, as in a status written
    // before files were remembered so.
    std::optional<ClientIndexes> passedOverTransactions;
    std::map<QString, std::vector<PendingChangeData>> pendingChanges;
    std::optional<std::map<QString, QString>> remoteClientHash;
    std::map<QString, qint64> remoteClientIndex;

    // Records that the client's transaction file `index` touched the record `uid` (each index once, in
    // the order added). The caller holds the status lock.
    void addEntryTransaction(const QString &uid, const QString &clientId, qint64 index);

    // The same for many files of one client, as addEntryTransaction one after the other would; taken in
    // the order of the uids, so that a rebuild's hundred thousands of records fill the map from one end
    // and not at random places.
    struct EntryTransaction {
        QString uid;
        qint64 index = 0;
    };

    void addEntryTransactions(const QString &clientId, std::vector<EntryTransaction> entries);
    // The client's passed-over files: noted (each index once), listed (ascending) and forgotten, the
    // list and the whole field going when they become empty. The caller holds the status lock.
    void addPassedOverTransaction(const QString &clientId, qint64 index);
    std::vector<qint64> passedOverTransactionsOf(const QString &clientId) const;
    void removePassedOverTransaction(const QString &clientId, qint64 index);

    ZqJsonValue toJson() const;
    static SyncStatus fromJson(const ZqJsonValue &json, const QString &path = QString());
    static SyncStatus decode(QByteArrayView utf8);
};
