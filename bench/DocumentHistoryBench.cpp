// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the history of one document in a library of 100,000 documents whose per-machine status lists
// 1,000,000 transactions (ten per document, spread over four machines). The files of the asked
// documents are written; the other transactions exist in the status only, since the history never opens
// a file the status does not list for its document (a million files would take gigabytes of disk).
// Prints the time of a history with the transaction files read and decoded, then with them kept by the
// service, and what one copy of the whole status costs, which the service avoids (goal: under 1 s).

#include "foundation/ZqJsonParser.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/BaseSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqDocumentHistory.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int transactionsPerDocument = 10;
constexpr int clientCount = 4;
constexpr int askedDocuments = 5;

QString uidOf(const char *prefix, int number)
{
    const QString digits = QString::number(number);
    return QString::fromLatin1(prefix) + QString(26 - 1 - digits.size(), u'0') + digits;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QUrl libraryUrl = QUrl::fromLocalFile(folder.filePath(u"Library.dorvane"_s));
    QDir().mkpath(libraryUrl.toLocalFile());
    auto storage = std::make_shared<ZqStorageSystem>(libraryUrl);
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.workspaceId = u"WSBENCH"_s;
    info.workspaceType = u"dorvane2"_s;
    storage->writeInfoFile(info);
    auto store = std::make_shared<SqliteStore>(folder.filePath(u"cache.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*main);
    // Not attached: the records made here are the library's own, not changes of this machine.
    ZqSyncManager manager(libraryUrl, storage, false);

    QElapsedTimer building;
    building.start();
    for (int i = 0; i < documentCount; ++i) {
        ManagedObject *document = main->insertObject(u"DocumentSchema"_s);
        document->setValue(u"uid"_s, uidOf("D", i));
        document->setValue(u"title"_s, u"Receipt %1"_s.arg(i));
        if (i % 1000 == 999 && !main->save())
            std::fprintf(stderr, "could not save the library\n");
    }
    for (int i = 0; i < 100; ++i) {
        ManagedObject *contact = main->insertObject(u"ContactSchema"_s);
        contact->setValue(u"uid"_s, uidOf("C", i));
        contact->setValue(u"name"_s, u"Contact %1"_s.arg(i));
    }
    if (!main->save())
        std::fprintf(stderr, "could not save the library\n");

    // Document i was changed by transaction i * 10 + k, written by client k % 4 as its file number
    // (i * 10 + k) / 4 + 1.
    std::map<QString, SyncStatus::ClientIndexes> entries;
    std::map<QString, QString> devices;
    for (int client = 0; client < clientCount; ++client)
        devices.emplace(uidOf("k", client), u"DEVICE-%1"_s.arg(client));
    for (int i = 0; i < documentCount; ++i) {
        SyncStatus::ClientIndexes &indexes = entries[uidOf("D", i)];
        for (int k = 0; k < transactionsPerDocument; ++k) {
            const int transaction = i * transactionsPerDocument + k;
            indexes[uidOf("k", transaction % clientCount)].push_back(transaction / clientCount + 1);
        }
    }
    manager.modifyStatus([&](SyncStatus &status) {
        status.entryTransactionHistory = std::move(entries);
        status.clientToDeviceId = devices;
    });
    int written = 0;
    for (int asked = 0; asked < askedDocuments; ++asked) {
        const int i = asked * (documentCount / askedDocuments) + 7;
        for (int k = 0; k < transactionsPerDocument; ++k) {
            const int transaction = i * transactionsPerDocument + k;
            const ZqJsonValue::Array lines{ZqJsonValue(ZqJsonValue::Object{
                {u"_id"_s, uidOf("D", i)},
                {u"_v"_s, k + 1},
                {u"title"_s, u"Receipt %1 v%2"_s.arg(i).arg(k)},
                {u"contact"_s, uidOf("C", k)},
                {u"gross"_s, u"%1.50"_s.arg(k)},
            })};
            const QString client = uidOf("k", transaction % clientCount);
            written += storage->zqWriteExclusive(
                           *storage->transactionFilePath(client, transaction / clientCount + 1),
                           encodeSyncTransaction(lines, 1767225600 + transaction))
                           ? 1
                           : 0;
        }
    }
    std::printf("library: %d documents, %d transactions in the status, %d files written, built in %.0f ms\n",
                documentCount,
                documentCount * transactionsPerDocument,
                written,
                msSince(building));

    const ZqDocumentHistory::StatusReader status = ZqDocumentHistory::statusReaderOf(manager);
    ZqDocumentHistory service;
    for (const bool kept : {false, true}) {
        double worst = 0;
        double sum = 0;
        size_t changes = 0;
        for (int asked = 0; asked < askedDocuments; ++asked) {
            const QString uid = uidOf("D", asked * (documentCount / askedDocuments) + 7);
            ZqDocumentHistory cold;
            QElapsedTimer timer;
            timer.start();
            const SyncHistoryInfo history =
                (kept ? service : cold).loadRawHistory(uid, status, storage, main.get());
            const double ms = msSince(timer);
            if (!kept)
                service.loadRawHistory(uid, status, storage, main.get());
            worst = std::max(worst, ms);
            sum += ms;
            changes += history.transactions.size();
        }
        std::printf("history of one document, files %s: mean %.2f ms, worst %.2f ms (%zu changes in %d "
                    "documents; goal < 1000 ms)\n",
                    kept ? "kept by the service" : "read and decoded",
                    sum / askedDocuments,
                    worst,
                    changes,
                    askedDocuments);
    }
    QElapsedTimer copying;
    copying.start();
    const SyncStatus whole = manager.status();
    std::printf("one copy of the whole status (what a copy per change would cost each time): %.1f ms for %zu "
                "records\n",
                msSince(copying),
                whole.entryTransactionHistory ? whole.entryTransactionHistory->size() : size_t(0));
    return 0;
}
