// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/BaseSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueQuery.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

// Answers from memory whether the store holds a uid and which record carries it. One cache is a
// set of uids loaded whole on first use, the other a map filled record by record. Lookups and
// inserts first name their context, and a different one empties both.
void ZqSyncManagerPrivate::useEntityCacheContext(ManagedObjectContext &moc)
{
    if (entityCacheContext.data() == &moc)
        return;
    entityCache.clear();
    existingUidsCache.reset();
    entityCacheContext = &moc;
}

bool ZqSyncManager::uidExistsInDatabase(const QString &uid, ManagedObjectContext &moc)
{
    d->useEntityCacheContext(moc);
    // The set is a snapshot: cacheEntity() does not add to it, so a record made after the load
    // still counts as absent until the caches are cleared.
    if (!d->existingUidsCache) {
        QSet<QString> uids;
        moc.performAndWait([&] {
            FetchRequest request;
            request.entityName = QString::fromLatin1(BaseSchema::entityName);
            ValueQuery query;
            query.properties = {QStringLiteral("uid")};
            try {
                for (const QHash<QString, StoreValue> &row : moc.fetchValues(request, query)) {
                    const StoreValue value = row.value(QStringLiteral("uid"));
                    if (value.kind() == StoreValue::Kind::text)
                        uids.insert(value.toText());
                }
            } catch (const StoreError &error) {
                // Without the set every change is treated as new to the store; the apply step still
                // finds an existing record before it makes one.
                zqLogWarning(QStringLiteral("#sync #read could not load the existing uids: ")
                             + error.message());
                // Drops a half-read set; the empty one is still kept below, so the fetch is not
                // tried again for each uid.
                uids.clear();
            }
        });
        zqLogInfo(QStringLiteral("#sync #read Loaded %1 existing UIDs for duplicate check").arg(uids.size()));
        d->existingUidsCache = std::move(uids);
    }
    return d->existingUidsCache->contains(uid);
}

ManagedObject *ZqSyncManager::cachedEntity(const QString &uid, ManagedObjectContext &moc)
{
    d->useEntityCacheContext(moc);
    if (ManagedObject *cached = d->entityCache.value(uid))
        return cached;
    // In a fresh build a miss is final: records made meanwhile are found only if cacheEntity() was
    // given them.
    if (d->freshBuild)
        return nullptr;
    ManagedObject *object =
        zqGetRecordObjectIncludingDeleted(&moc, QString::fromLatin1(BaseSchema::entityName), uid);
    // A miss is not remembered, so a record made later can still be found.
    if (object)
        d->entityCache.insert(uid, object);
    return object;
}

void ZqSyncManager::cacheEntity(const QString &uid, ManagedObject *object)
{
    d->useEntityCacheContext(*object->context());
    d->entityCache.insert(uid, object);
}

void ZqSyncManager::clearEntityCache()
{
    d->entityCache.clear();
    d->existingUidsCache.reset();
    d->entityCacheContext.clear();
}
