// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "library/ZqLibrarySyncEngine.h"
#include "sync/SyncHistoryInfo.h"
#include "sync/SyncStatus.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ManagedObjectContext;
class SyncTransactionCache;
class ZRLibraryRecords;
class ZqStorage;

// The slice of `status` for the history of the record.
DocumentHistoryStatus zqDocumentHistoryStatus(const SyncStatus &status, const QString &uid);

// The record's change lines as the transaction files give them, before the records they name are looked
// up. Plain value.
struct DocumentHistoryLines {
    struct Change {
        ZqJsonValue line;
        QString clientId;
        std::optional<QString> deviceId;
        qint64 index = 0;
        qint64 timestamp = 0;
        qint64 version = 0;
    };
    enum class ReferenceKind { contact, category, tag };

    struct Reference {
        ReferenceKind kind;
        QString uid;
    };

    QString uid;
    bool available = false; // the library had its sync manager, storage and main-queue context
    std::vector<Change> changes;
    std::vector<Reference> references; // in the order the lines name them, repeats included
    qint64 passedOver = 0;             // transactions of the record that could not be read
};

// Gathers the change history of one record for the history page: the transactions that the per-machine
// sync status says touched it, their change lines of it, the devices that wrote them, the contacts,
// categories and tags any line of those files names, the record as it is now and the library's currency
// and revision-safety mode. Never writes to the library, and never fails: each problem is logged and
// leaves its part out, and the transactions passed over are counted, so that the page says the history
// is incomplete. Decoded transaction files are kept between requests up to a bound in bytes.
// Reading the files runs on any thread; everything that reads records runs on the main thread.
class ZqDocumentHistory
{
public:
    static constexpr qint64 defaultCacheBytes = 32LL * 1024 * 1024;
    using StatusReader = std::function<DocumentHistoryStatus(const QString &uid)>;
    using Done = std::function<void(SyncHistoryInfo info)>;

    explicit ZqDocumentHistory(qint64 cacheBytes = defaultCacheBytes);
    ~ZqDocumentHistory();
    ZqDocumentHistory(const ZqDocumentHistory &) = delete;
    ZqDocumentHistory &operator=(const ZqDocumentHistory &) = delete;

    // The status slice of the engine, copied under its lock (empty from one that keeps no status); any
    // thread.
    static StatusReader statusReaderOf(const ZqLibrarySyncEngine &sync);

    // The change lines of the record in the files the status lists; any thread. Reads the status once.
    DocumentHistoryLines readChanges(const QString &uid,
                                     const StatusReader &status,
                                     ZqStorage &storage) const;
    // The record filled from the lines and the library's records; on the context's queue (it waits there).
    static SyncHistoryInfo resolve(const DocumentHistoryLines &lines, ManagedObjectContext *moc);

    // Both steps on the calling thread; none of the three parts gives the record without history.
    SyncHistoryInfo loadRawHistory(const QString &uid,
                                   const StatusReader &status,
                                   const std::shared_ptr<ZqStorage> &storage,
                                   ManagedObjectContext *moc) const;

    // The history of the record in the library: the status slice now, the files on a worker thread, the
    // records and `done` on the main thread, which never waits for the worker. Any thread.
    void loadRawHistory(const QString &uid,
                        const std::shared_ptr<ZRLibraryRecords> &library,
                        Done done) const;

    const SyncTransactionCache &cache() const;

private:
    std::shared_ptr<SyncTransactionCache> m_cache;
};
