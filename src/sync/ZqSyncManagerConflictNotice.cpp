// SPDX-License-Identifier: AGPL-3.0-or-later
// A local edit that loses to another machine's under the field-conflict rule (the higher version wins)
// is kept in the record's history by the read pass; here the user log says which value was replaced, by
// which machine, and when the replaced edit was made.

#include "foundation/ZQStringMapper.h"
#include "foundation/ZqLogger.h"
#include "model/BaseSchema.h"
#include "model/LocalSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "sync/SyncFieldConflict.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QLocale>

ZqSyncManagerPrivate::LocalValuesBefore ZqSyncManagerPrivate::LocalValuesBefore::of(
    const ManagedObject &object,
    const ZqJsonValue::Object &change)
{
    LocalValuesBefore before;
    const ZQStringMapper &mapRead = ZQStringMapper::mapFieldRead();
    for (const auto &[recordKey, value] : change) {
        const QString attribute = mapRead.internal(recordKey).value_or(recordKey);
        if (object.entity().attribute(attribute))
            before.values.insert(attribute, object.value(attribute));
    }
    const StoreValue changed = object.value(QStringLiteral("dateUpdated"));
    if (changed.kind() == StoreValue::Kind::date)
        before.changed = changed.toDate();
    return before;
}

void ZqSyncManagerPrivate::reportReplacedLocalValues(
    ManagedObject &object,
    const std::vector<SyncFieldConflict::Replaced> &replacedKeys,
    const LocalValuesBefore &before,
    const QDateTime &transactionDate,
    const QString &remoteClientId,
    ManagedObjectContext &moc)
{
    for (const SyncFieldConflict::Replaced &replaced : replacedKeys) {
        const auto old = before.values.constFind(replaced.key);
        // Entries of the JSON-object keys and values the change left as they were are no lost edit.
        if (old == before.values.constEnd() || *old == object.value(replaced.key))
            continue;
        // A change made after this machine's, with a higher version, may well be an edit of this
        // machine's value: only a change that cannot have seen it replaced it unseen.
        if (!replaced.tie && before.changed.isValid() && transactionDate > before.changed)
            continue;
        std::optional<QString> deviceId;
        {
            std::lock_guard guard(statusLock);
            if (status.clientToDeviceId) {
                if (const auto found = status.clientToDeviceId->find(remoteClientId);
                    found != status.clientToDeviceId->end())
                    deviceId = found->second;
            }
        }
        QString machine = remoteClientId.left(8);
        if (deviceId) {
            if (const std::optional<LocalSchema> device =
                    zqGetRecordIncludingDeleted<LocalSchema>(&moc, *deviceId);
                device && !device->title().isEmpty())
                machine = device->title();
        }
        // Named as the user knew it before the change: by its title then.
        const BaseSchema record(&object);
        const StoreValue titleBefore =
            before.values.value(QStringLiteral("title"), object.value(QStringLiteral("title")));
        QString name = titleBefore.kind() == StoreValue::Kind::text ? titleBefore.toText() : QString();
        if (name.isEmpty())
            name = record.uid();
        QString label = replaced.key;
        if (!label.isEmpty())
            label[0] = label[0].toUpper();
        const QString when = before.changed.isValid()
                                 ? QLocale().toString(before.changed.toLocalTime(), QLocale::ShortFormat)
                                 : QStringLiteral("earlier");
        zqLogUserWarn(QStringLiteral("%1 of %2 changed on %3 replaced your change from %4")
                          .arg(label, name, machine, when));
    }
}
