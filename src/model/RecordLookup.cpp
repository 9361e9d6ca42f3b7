// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordLookup.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/CoreDataContext.h"
#include "model/ModelPredicates.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// One record of the entity matching the predicate, on the context's queue; only a record of the entity
// (or one derived from it) counts.
ManagedObject *firstRecord(ManagedObjectContext &moc, const QString &entityName, const Predicate &predicate)
{
    // A closed library's store is out of use: a lookup then finds nothing, without asking the store.
    if (moc.store().isRemoved())
        return nullptr;
    FetchRequest request;
    request.entityName = entityName;
    request.predicate = predicate;
    request.fetchLimit = 1;
    const QList<ManagedObject *> found = zqFetchRequest(moc, request);
    if (found.isEmpty())
        return nullptr;
    const EntityDescription *entity = moc.model().entity(entityName);
    ManagedObject *object = found.constFirst();
    return entity != nullptr && object->entity().isKindOf(*entity) ? object : nullptr;
}

Predicate uidIs(const QString &uid)
{
    return Predicate::comparison(u"uid"_s, PredicateOperator::equalTo, StoreValue(uid));
}

template <typename Schema>
QList<Schema> fetchAndWait(ManagedObjectContext &moc,
                           const std::optional<Predicate> &predicate,
                           const std::optional<SortDescriptor> &sortDescriptor)
{
    if (moc.store().isRemoved())
        return {};
    std::optional<QList<Schema>> records;
    moc.performAndWait([&] { records = zqFetchRecords<Schema>(moc, predicate, sortDescriptor); });
    return records.value_or(QList<Schema>());
}

// The context's value that remembers the id of a singleton record's object in it.
QString singletonKey(const QString &entityName, const QString &uid)
{
    return u"singleton "_s + entityName + u' ' + uid;
}

// The singleton's object when the context holds it already, found again by its id: a fetch answers that
// same object with its values (a context keeps a registered object's values until it is refreshed), at
// the cost of a query and, in a child context, a wait for the main thread. On the context's queue.
ManagedObject *registeredSingleton(ManagedObjectContext &moc, const QString &key)
{
    const QVariant remembered = moc.userInfo(key);
    if (!remembered.isValid())
        return nullptr;
    ManagedObject *object = moc.registeredObject(remembered.value<ObjectID>());
    return object != nullptr && !object->isDeleted() ? object : nullptr;
}

void rememberSingleton(ManagedObjectContext &moc, const QString &key, const ManagedObject *object)
{
    if (object != nullptr && !object->objectID().isTemporary())
        moc.setUserInfo(key, QVariant::fromValue(object->objectID()));
}

} // namespace

ManagedObject *zqCreateRecordObject(ManagedObjectContext &moc,
                                    const QString &entityName,
                                    const std::optional<QString> &uid,
                                    const std::optional<QString> &title,
                                    const std::optional<QString> &via)
{
    ManagedObject *object = moc.insertObject(entityName);
    BaseSchema record(object);
    record.setUid(uid ? *uid : zqNewUID());
    if (title)
        record.setTitle(*title);
    if (via)
        record.setVia(*via);
    return object;
}

ManagedObject *zqGetRecordObject(ManagedObjectContext *moc, const QString &entityName, const QString &uid)
{
    if (moc == nullptr || uid.isEmpty())
        return nullptr;
    return firstRecord(*moc, entityName, Predicate::andPredicate({zqPredicateNotDeleted(), uidIs(uid)}));
}

ManagedObject *zqGetRecordObjectIncludingDeleted(ManagedObjectContext *moc,
                                                 const QString &entityName,
                                                 const QString &uid)
{
    if (moc == nullptr || uid.isEmpty())
        return nullptr;
    return firstRecord(*moc, entityName, uidIs(uid));
}

ManagedObject *zqSingletonRecordObject(ManagedObjectContext &moc,
                                       const QString &entityName,
                                       const QString &uid,
                                       const std::function<ManagedObject *(ManagedObjectContext &root)> &make)
{
    const QString key = singletonKey(entityName, uid);
    ManagedObject *record = nullptr;
    moc.performAndWait([&] {
        record = registeredSingleton(moc, key);
        if (record != nullptr)
            return;
        record = zqGetRecordObjectIncludingDeleted(&moc, entityName, uid);
        rememberSingleton(moc, key, record);
    });
    if (record != nullptr)
        return record;

    ManagedObjectContext &root = moc.rootContext();
    ObjectID id;
    root.performAndWait([&] {
        record = zqGetRecordObjectIncludingDeleted(&root, entityName, uid);
        if (record == nullptr)
            record = make(root);
        id = record->objectID();
    });
    if (&root == &moc)
        return record;

    record = nullptr;
    moc.performAndWait([&] {
        record = moc.existingObject(id);
        rememberSingleton(moc, key, record);
    });
    // Only a store closed between the two steps can hide the root's record from the child; there is no
    // record to answer with then, and answering a made-up one would split the library's record.
    if (record == nullptr)
        throw StoreError(StoreError::Case::databaseFailure,
                         u"the record %1 of %2 cannot be read in a child context"_s.arg(uid, entityName));
    return record;
}

ManagedObject *zqGetRecordObject(ManagedObjectContext *moc,
                                 const QString &entityName,
                                 const RecordTitle &title)
{
    if (moc == nullptr || title.title.isEmpty())
        return nullptr;
    const Predicate titleMatches = Predicate::comparison(u"title"_s,
                                                         PredicateOperator::equalTo,
                                                         StoreValue(title.title),
                                                         PredicateOptions{true, true});
    return firstRecord(*moc, entityName, Predicate::andPredicate({zqPredicateNotDeleted(), titleMatches}));
}

std::optional<QList<ManagedObject *>> zqFetchRecordObjects(
    ManagedObjectContext &moc,
    const QString &entityName,
    const std::optional<Predicate> &predicate,
    const std::optional<SortDescriptor> &sortDescriptor)
{
    FetchRequest request;
    request.entityName = entityName;
    request.predicate = predicate;
    if (sortDescriptor)
        request.sortDescriptors = {*sortDescriptor};
    try {
        return moc.fetch(request);
    } catch (const std::exception &error) {
        // Most often a predicate naming a key the entity lacks: the caller gets nothing rather than a
        // stopped program, and the log keeps the predicate for whoever wrote it.
        zqLogError(u"#moc Failed to fetch records with predicate: "_s
                   + (predicate ? predicate->description() : u"<none>"_s) + u", error: "_s
                   + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

Predicate zqNotDeletedPredicate(const QString &format, const QList<PredicateArgument> &arguments)
{
    const Predicate predicate = Predicate::fromFormat(format, arguments);
    if (format.contains(u"deleted_"))
        return predicate;
    return Predicate::andPredicate({predicate, zqPredicateNotDeleted()});
}

QList<DocumentSchema> fetchDocumentsAndWait(ManagedObjectContext &moc,
                                            const std::optional<Predicate> &predicate,
                                            const std::optional<SortDescriptor> &sortDescriptor)
{
    return fetchAndWait<DocumentSchema>(moc, predicate, sortDescriptor);
}

QList<ContactSchema> fetchContactsAndWait(ManagedObjectContext &moc,
                                          const std::optional<Predicate> &predicate,
                                          const std::optional<SortDescriptor> &sortDescriptor)
{
    return fetchAndWait<ContactSchema>(moc, predicate, sortDescriptor);
}

QList<TagSchema> fetchTagsAndWait(ManagedObjectContext &moc,
                                  const std::optional<Predicate> &predicate,
                                  const std::optional<SortDescriptor> &sortDescriptor)
{
    return fetchAndWait<TagSchema>(moc, predicate, sortDescriptor);
}

QList<SourceSchema> fetchSourcesAndWait(ManagedObjectContext &moc,
                                        const std::optional<Predicate> &predicate,
                                        const std::optional<SortDescriptor> &sortDescriptor)
{
    return fetchAndWait<SourceSchema>(moc, predicate, sortDescriptor);
}

QList<BaseSchema> fetchBaseRecordsAndWait(ManagedObjectContext &moc,
                                          const std::optional<Predicate> &predicate,
                                          const std::optional<SortDescriptor> &sortDescriptor)
{
    return fetchAndWait<BaseSchema>(moc, predicate, sortDescriptor);
}
