#pragma once

#include "foundation/ZqJsonValue.h"
#include "foundation/ZqOperationQueue.h"
#include "sync/SyncConfig.h"
#include "sync/SyncStatus.h"
#include "sync/ZqSyncHistoryCache.h"

#include <QHash>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class DuplicateCache;
class ManagedObject;
class ManagedObjectContext;
class ZqStorage;

// The fields of a sync manager. The write queue's operations hold it weakly, so that a write queued when
// the manager goes away finds nothing to write into.
class ZqSyncManagerPrivate
{
public:
    // On the write queue: writes the records, with those of earlier failed writes before them, as the next
    // transaction file of this client; keeps them all for the next write when that fails.
    void writeQueued(const ZqJsonValue::Array &changes, qint64 timestamp);

    QUrl libraryUrl;
    std::shared_ptr<ZqStorage> storage;
    DuplicateCache *duplicates = nullptr;
    SyncConfig config;
    bool encrypted = false; // the info file has an encryption block
    std::unique_ptr<QLockFile> writerLock;

    mutable std::mutex statusLock; // guards status, for one access at a time
    SyncStatus status;

    ZqSyncHistoryCache historyCache;
    std::atomic<bool> freshBuild = false;

    std::unique_ptr<ZqOperationQueue> writeQueue;
    mutable std::mutex unwrittenLock;      // guards unwritten
    ZqJsonValue::Array unwritten;          // records whose write failed, oldest first
    bool interruptedWritesRemoved = false; // write queue only

    // The read pass's caches: used by one pass at a time on the sync queue, without a lock.
    QHash<QString, ManagedObject *> entityCache;
    std::optional<QSet<QString>> existingUidsCache;

    QPointer<ManagedObjectContext> attachedContext;
    QMetaObject::Connection changeConnection;
};
