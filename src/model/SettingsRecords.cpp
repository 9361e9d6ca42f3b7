#include "model/SettingsRecords.h"

#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/ZqDevice.h"
#include "platform/store/StoreError.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

ManagedObjectContext &rootOf(ManagedObjectContext &context)
{
    ManagedObjectContext *root = &context;
    while (root->parentContext() != nullptr)
        root = root->parentContext();
    return *root;
}

// The record with the fixed uid in the context, whether deleted or not. When the store has none, the root
// context alone makes it (looking once more on its own queue, where every creation is serialised) and saves
// it; a child then reads the root's record through its parent chain. Two children that both missed the
// record would otherwise each insert one, and saving both would leave the library with two singletons.
template <typename Schema>
Schema singleton(ManagedObjectContext &moc,
                 const QString &uid,
                 const QString &title,
                 const std::function<void(Schema &)> &fillNew)
{
    std::optional<Schema> found;
    moc.performAndWait([&] { found = zqGetRecordIncludingDeleted<Schema>(&moc, uid); });
    if (found)
        return *found;

    ManagedObjectContext &root = rootOf(moc);
    std::optional<Schema> made;
    ObjectID id;
    root.performAndWait([&] {
        made = zqGetRecordIncludingDeleted<Schema>(&root, uid);
        if (!made) {
            made = zqCreateRecord<Schema>(root, uid, title, u"singleton"_s);
            if (fillNew)
                fillNew(*made);
            // A failed save is logged there; the record stays pending in the root and is still the answer.
            zqSaveAndHandleError(root);
        }
        id = made->object()->objectID();
    });
    if (&root == &moc)
        return *made;

    ManagedObject *object = nullptr;
    moc.performAndWait([&] { object = moc.existingObject(id); });
    // Only a store closed between the two steps can hide the root's record from the child; there is no
    // record to answer with then, and answering a made-up one would split the library's settings.
    if (object == nullptr)
        throw StoreError(StoreError::Case::databaseFailure,
                         u"the settings record %1 cannot be read in a child context"_s.arg(uid));
    return Schema(object);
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
