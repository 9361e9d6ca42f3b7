// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SettingsRecords.h"

#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/ZqDevice.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The settings record with the fixed uid, made and saved by the root context when the store has none.
template <typename Schema>
Schema singleton(ManagedObjectContext &moc,
                 const QString &uid,
                 const QString &title,
                 const std::function<void(Schema &)> &fillNew)
{
    return zqSingletonRecord<Schema>(moc, uid, [&](ManagedObjectContext &root) {
        Schema made = zqCreateRecord<Schema>(root, uid, title, u"singleton"_s);
        if (fillNew)
            fillNew(made);
        // A failed save is logged there; the record stays pending in the root and is still the answer.
        zqSaveAndHandleError(root);
        return made;
    });
}

} // namespace

SettingsSchema SettingsSchema::zqSingleton(ManagedObjectContext &moc)
{
    return singleton<SettingsSchema>(moc, QString::fromLatin1(singletonUid), u"Shared settings"_s, {});
}

LocalSchema LocalSchema::zqSingleton(ManagedObjectContext &moc)
{
    const QString deviceId = zqCurrentDeviceId();
    const QString name = zqDeviceDisplayName();
    return singleton<LocalSchema>(moc, deviceId, name, [&name](LocalSchema &record) {
        record.setName(name);
    });
}

void zqEnsureSettingsRecords(ManagedObjectContext &mainContext)
{
    if (mainContext.parentContext() != nullptr)
        zqLogWarning(
            u"#moc settings records are ensured on a child context; the main context creates them"_s);
    SettingsSchema::zqSingleton(mainContext);
    LocalSchema::zqSingleton(mainContext);
}
