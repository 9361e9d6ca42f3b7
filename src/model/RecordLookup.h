// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/SourceSchema.h"
#include "model/TagSchema.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"
#include "platform/store/PredicateArgument.h"

#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

class ManagedObjectContext;

// Making records, finding one record by uid or title, and fetching typed lists of records. An operation
// for a record class addresses the entity named like the class (`Schema::entityName`); the typed forms are
// templates over the class and hand back views (`std::optional<TagSchema>`, `QList<DocumentSchema>`) whose
// records belong to the context and are used on its queue.
//
// Lookups and the "AndWait" fetches switch to the context's queue themselves (inline when already on it)
// and may be called from any thread. zqCreateRecord and zqFetchRecords expect the caller on the queue.

// A record class of the library model: BaseSchema or a class derived from it; its `entityName` names
// its entity.
template <typename Schema>
concept ZqRecordSchema = std::derived_from<Schema, BaseSchema>;

template <ZqRecordSchema Schema> QString zqEntityName()
{
    return QString::fromLatin1(Schema::entityName);
}

// Marks the key of a lookup by title, which would otherwise read like the lookup by uid.
struct RecordTitle {
    QString title;
};

// Untyped forms, for code that knows an entity only by its name (records arriving from other machines).

// Inserts a new record of the entity; the uid is the given one or a fresh uid, title and via are set only
// when given so that the insert defaults stay. Nothing is saved. Throws StoreError(unknownEntity) for an
// entity the model lacks.
ManagedObject *zqCreateRecordObject(ManagedObjectContext &moc,
                                    const QString &entityName,
                                    const std::optional<QString> &uid = std::nullopt,
                                    const std::optional<QString> &title = std::nullopt,
                                    const std::optional<QString> &via = std::nullopt);

// The record of the entity with the uid that is not deleted; nullptr without context or uid (an empty uid
// counts as none; the store is not asked), and when nothing matches or the fetch fails. Where several
// records share the uid, any one of them.
ManagedObject *zqGetRecordObject(ManagedObjectContext *moc, const QString &entityName, const QString &uid);

// As zqGetRecordObject, deleted records included: for singletons, sync and imports, which must never make
// a second record of a uid that exists.
ManagedObject *zqGetRecordObjectIncludingDeleted(ManagedObjectContext *moc,
                                                 const QString &entityName,
                                                 const QString &uid);

// The one record of the entity with a fixed uid (a settings record, the default document type), deleted or
// not, in the context. When the store has none, only the root context makes it, with `make`, after looking
// once more on its own queue, where every creation is serialised; a child then reads the root's record
// through its parent chain. Two children that both missed the record would otherwise each insert one, and
// saving both would leave the library with two records of the uid. Waits for the queues; any thread.
// Throws StoreError when a store closed in between hides the root's record from the child.
ManagedObject *zqSingletonRecordObject(
    ManagedObjectContext &moc,
    const QString &entityName,
    const QString &uid,
    const std::function<ManagedObject *(ManagedObjectContext &root)> &make);

// The first record of the entity that is not deleted and whose title equals the given one, case and
// diacritics ignored ("Café" is found as "cafe"); nullptr as for the uid lookup.
ManagedObject *zqGetRecordObject(ManagedObjectContext *moc,
                                 const QString &entityName,
                                 const RecordTitle &title);

// The records of the entity (and of entities derived from it) matching the predicate (none: all), in the
// order of the descriptor (none: store order). Called on the context's queue. A fetch that fails (a key the
// entity lacks, a predicate that cannot run, a database failure) is logged as an error and answers none.
std::optional<QList<ManagedObject *>> zqFetchRecordObjects(
    ManagedObjectContext &moc,
    const QString &entityName,
    const std::optional<Predicate> &predicate,
    const std::optional<SortDescriptor> &sortDescriptor);

// The predicate of the format with its arguments, restricted to records that are not deleted, unless the
// format states its own rule about "deleted_" (matched case-sensitively), which is then kept as it is.
// Throws StoreError(badPredicate) for a format that cannot be read.
Predicate zqNotDeletedPredicate(const QString &format, const QList<PredicateArgument> &arguments = {});

// Typed forms.

template <ZqRecordSchema Schema>
Schema zqCreateRecord(ManagedObjectContext &moc,
                      const std::optional<QString> &uid = std::nullopt,
                      const std::optional<QString> &title = std::nullopt,
                      const std::optional<QString> &via = std::nullopt)
{
    return Schema(zqCreateRecordObject(moc, zqEntityName<Schema>(), uid, title, via));
}

template <ZqRecordSchema Schema>
std::optional<Schema> zqGetRecord(ManagedObjectContext *moc, const QString &uid)
{
    if (ManagedObject *object = zqGetRecordObject(moc, zqEntityName<Schema>(), uid))
        return Schema(object);
    return std::nullopt;
}

template <ZqRecordSchema Schema>
std::optional<Schema> zqGetRecordIncludingDeleted(ManagedObjectContext *moc, const QString &uid)
{
    if (ManagedObject *object = zqGetRecordObjectIncludingDeleted(moc, zqEntityName<Schema>(), uid))
        return Schema(object);
    return std::nullopt;
}

template <ZqRecordSchema Schema>
Schema zqSingletonRecord(ManagedObjectContext &moc,
                         const QString &uid,
                         const std::function<Schema(ManagedObjectContext &root)> &make)
{
    return Schema(
        zqSingletonRecordObject(moc, zqEntityName<Schema>(), uid, [&make](ManagedObjectContext &root) {
            return make(root).object();
        }));
}

template <ZqRecordSchema Schema>
std::optional<Schema> zqGetRecord(ManagedObjectContext *moc, const RecordTitle &title)
{
    if (ManagedObject *object = zqGetRecordObject(moc, zqEntityName<Schema>(), title))
        return Schema(object);
    return std::nullopt;
}

template <ZqRecordSchema Schema>
std::optional<QList<Schema>> zqFetchRecords(
    ManagedObjectContext &moc,
    const std::optional<Predicate> &predicate = std::nullopt,
    const std::optional<SortDescriptor> &sortDescriptor = std::nullopt)
{
    const std::optional<QList<ManagedObject *>> objects =
        zqFetchRecordObjects(moc, zqEntityName<Schema>(), predicate, sortDescriptor);
    if (!objects)
        return std::nullopt;
    QList<Schema> records;
    records.reserve(objects->size());
    for (ManagedObject *object : *objects)
        records.append(Schema(object));
    return records;
}

// zqFetchRecords on the context's queue, waiting for it; a failed fetch gives the empty list.
QList<DocumentSchema> fetchDocumentsAndWait(
    ManagedObjectContext &moc,
    const std::optional<Predicate> &predicate = std::nullopt,
    const std::optional<SortDescriptor> &sortDescriptor = std::nullopt);
QList<ContactSchema> fetchContactsAndWait(ManagedObjectContext &moc,
                                          const std::optional<Predicate> &predicate = std::nullopt,
                                          const std::optional<SortDescriptor> &sortDescriptor = std::nullopt);
QList<TagSchema> fetchTagsAndWait(ManagedObjectContext &moc,
                                  const std::optional<Predicate> &predicate = std::nullopt,
                                  const std::optional<SortDescriptor> &sortDescriptor = std::nullopt);
QList<SourceSchema> fetchSourcesAndWait(ManagedObjectContext &moc,
                                        const std::optional<Predicate> &predicate = std::nullopt,
                                        const std::optional<SortDescriptor> &sortDescriptor = std::nullopt);
// Records of every entity, each viewed as its common base.
QList<BaseSchema> fetchBaseRecordsAndWait(ManagedObjectContext &moc,
                                          const std::optional<Predicate> &predicate = std::nullopt,
                                          const std::optional<SortDescriptor> &sortDescriptor = std::nullopt);
