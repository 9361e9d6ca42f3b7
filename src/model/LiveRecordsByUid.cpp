// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/LiveRecordsByUid.h"

#include "model/BaseSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"

// Indexes the live records of an entity by uid after a single fetch, so that many uids can be
// resolved without a request for each.
QHash<QString, ManagedObject *> zqLiveRecordsByUid(ManagedObjectContext &context, const QString &entityName)
{
    QHash<QString, ManagedObject *> records;
    // A closed library's store finds nothing, as a lookup of each record would.
    if (context.store().isRemoved())
        return records;
    const std::optional<QList<ManagedObject *>> objects =
        zqFetchRecordObjects(context, entityName, zqPredicateNotDeleted(), std::nullopt);
    // A failed fetch counts as no records; the caller cannot tell the two apart.
    for (ManagedObject *object : objects.value_or(QList<ManagedObject *>())) {
        const QString uid = BaseSchema(object).uid();
        // Without the contains() check QHash::insert would replace the earlier object and the last
        // duplicate would win.
        if (!uid.isEmpty() && !records.contains(uid))
            records.insert(uid, object);
    }
    return records;
}
