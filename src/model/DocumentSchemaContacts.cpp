// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/StringWhitespace.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/DocumentSchemaContactsPrivate.h"
#include "model/DocumentSchemaPrivate.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/ValueQuery.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// Links documents to contacts and categories: it looks up the linked records and their titles,
// finds or creates a record by title, and spreads an assignment to similar documents. Assigning by
// title first obtains the record and then calls zqSetContact or zqSetCategory, which write this
// document before they cascade to active documents still lacking a value. Predictions take the
// most frequent value of a grouped count. Each cascade reads the revision-safety mode once and
// asks zqCascadeSkips about every document it found.
const QString activeDocuments = u"(deleted_ <> TRUE AND archived <> TRUE)"_s;

// A null or deleted object gives nullptr, as does one without a context, so lookups on a record
// that is gone find nothing and never reach the store.
ManagedObjectContext *liveContext(const ManagedObject *object)
{
    if (object == nullptr || object->isDeleted())
        return nullptr;
    return object->context();
}

// An empty uid means that nothing is linked, so it ends here without a query.
template <typename Schema> std::optional<Schema> liveRecord(const ManagedObject *document, const QString &uid)
{
    ManagedObjectContext *context = liveContext(document);
    if (context == nullptr || uid.isEmpty())
        return std::nullopt;
    return zqGetRecord<Schema>(context, uid);
}

template <typename Schema>
std::optional<QString> cachedTitle(const ManagedObject *document, TitleCache::Kind kind, const QString &uid)
{
    ManagedObjectContext *context = liveContext(document);
    if (context == nullptr || uid.isEmpty())
        return std::nullopt;
    // The loader holds uid by reference, so it must run during this call and not be kept for
    // later.
    return TitleCache::shared().title(kind, uid, [context, &uid]() -> std::optional<QString> {
        const std::optional<Schema> record = zqGetRecord<Schema>(context, uid);
        // A missing record and a null title both give nullopt; a title that is empty but not null
        // is passed on.
        if (!record || record->title().isNull())
            return std::nullopt;
        return record->title();
    });
}

// Documents of the context matching one of the fixed formats above; a closed store gives none.
QList<DocumentSchema> documentsMatching(ManagedObjectContext &context,
                                        const QString &format,
                                        const QList<PredicateArgument> &arguments)
{
    return fetchDocumentsAndWait(context, Predicate::fromFormat(format, arguments));
}

} // namespace

bool zqRevisionSafetyModeIsOn(ManagedObjectContext &context)
{
    // Only found, never made: a cascade (a deletion, sync applying one) must not create the settings record
    // and save the root context in its middle. A library without the record has the mode off, as a new
    // record would have it.
    bool on = false;
    // The call waits for the block, so the flag is final when it is returned.
    context.performAndWait([&] {
        if (const std::optional<SettingsSchema> settings = zqFindSharedSettings(context))
            on = settings->sRevisionSafetyMode() != 0;
    });
    return on;
}

bool zqCascadeSkips(const DocumentSchema &document, bool revisionSafety)
{
    // This overload takes the mode from the caller; the one without arguments would look up the
    // settings record again for each document of a cascade.
    return document.zqIsLocked(revisionSafety);
}

// The key becomes part of the predicate format itself, so it must be an attribute name fixed in
// code; the uid travels as an argument. Nothing is saved here, which leaves saving to the caller.
void zqClearDocumentReferences(ManagedObjectContext &context, const QString &key, const QString &uid)
{
    const bool revisionSafety = zqRevisionSafetyModeIsOn(context);
    // No deleted or archived condition: a restored document must not come back with a record that was
    // deleted while it lay in the trash.
    const QList<DocumentSchema> documents = documentsMatching(context, key + u" = %@"_s, {uid});
    context.performAndWait([&] {
        for (const DocumentSchema &document : documents) {
            if (zqCascadeSkips(document, revisionSafety))
                continue;
            // Writing by key lets one loop serve both attributes; the default StoreValue is the
            // nil that clears the link.
            document.object()->setValue(key, StoreValue());
        }
    });
}

std::optional<ContactSchema> DocumentSchema::zqContact() const
{
    return liveRecord<ContactSchema>(object(), contact());
}

std::optional<CategorySchema> DocumentSchema::zqCategory() const
{
    return liveRecord<CategorySchema>(object(), category());
}

std::optional<QString> DocumentSchema::zqContactTitle() const
{
    return cachedTitle<ContactSchema>(object(), TitleCache::Kind::contact, contact());
}

std::optional<QString> DocumentSchema::zqCategoryTitle() const
{
    return cachedTitle<CategorySchema>(object(), TitleCache::Kind::category, category());
}

void DocumentSchema::invalidateContactTitleCacheWithUid(const QString &uid)
{
    TitleCache::shared().invalidate(TitleCache::Kind::contact, uid);
}

void DocumentSchema::invalidateCategoryTitleCacheWithUid(const QString &uid)
{
    TitleCache::shared().invalidate(TitleCache::Kind::category, uid);
}

void DocumentSchema::invalidateAllTitleCaches()
{
    TitleCache::shared().invalidateAll();
}

// Returns a record usable in this document's context, or nullptr for a blank title, a missing
// context or a failure. If the context has a parent, a new record is created and saved there and
// then fetched into this context by its id. Without a parent it is created in the context directly
// and not saved here.
ManagedObject *DocumentSchema::zqAssignByTitleWithEntityName(const QString &entityName,
                                                             const QString &title,
                                                             const QString &uid)
{
    // The same cleaned title serves the search and the new record, so a later call with the same
    // input finds what this one created.
    const QString cleaned = zqCollapsingWhitespace(title);
    if (cleaned.isEmpty())
        return nullptr;
    ManagedObjectContext *context = object()->context();
    if (context == nullptr)
        return nullptr;
    ManagedObjectContext *parent = context->parentContext();
    ManagedObjectContext &target = parent != nullptr ? *parent : *context;

    // The search and the creation run as one block on the target's queue: concurrent children of one
    // parent are served one after the other, so the second finds what the first made.
    ManagedObject *result = nullptr;
    target.performAndWait([&] {
        try {
            // The search uses the document's own context, so a match can be returned as it is. The
            // [cd] comparison ignores case and diacritics: "cafe" finds "Café".
            const QList<ManagedObject *> found = zqFetch(
                *context,
                entityName,
                Predicate::fromFormat(u"(deleted_ <> TRUE) AND %K ==[cd] %@"_s, {u"title"_s, cleaned}));
            if (!found.isEmpty()) {
                // With several matches the first one is taken, and a uid given by the caller is
                // ignored, as the existing record keeps its own.
                result = found.constFirst();
                return;
            }
            const std::optional<QString> newUid = uid.isEmpty() ? std::nullopt : std::optional<QString>(uid);
            if (parent == nullptr) {
                result = zqCreateRecordObject(*context, entityName, newUid, cleaned, u"assign"_s);
                return;
            }
            std::optional<ObjectID> createdId;
            // The target is the parent in this branch, so the outer block already runs on the
            // parent's queue and this nested call relies on performAndWait being re-entrant.
            parent->performAndWait([&] {
                ManagedObject *created =
                    zqCreateRecordObject(*parent, entityName, newUid, cleaned, u"assign"_s);
                // The id is taken only after a successful save; otherwise createdId stays empty
                // and the whole call gives nullptr.
                if (zqSaveAndHandleError(*parent))
                    createdId = created->objectID();
            });
            if (!createdId)
                return;
            // The created object belongs to the parent, so the document's context has to get its
            // own instance through the id.
            context->performAndWait([&] { result = context->existingObject(*createdId); });
            if (result == nullptr)
                zqLogWarning(u"Error fetching existing object: "_s + createdId->description());
        } catch (const std::exception &error) {
            // An unknown entity name or a store failure: nothing is assigned.
            zqLogWarning(u"CoreData Error during zqAssignByTitle: "_s + QString::fromUtf8(error.what()));
            result = nullptr;
        }
    });
    return result;
}

void DocumentSchema::zqAssignContactWithTitle(const QString &title)
{
    ManagedObject *record =
        zqAssignByTitleWithEntityName(QString::fromLatin1(ContactSchema::entityName), title);
    if (record == nullptr || record->entity().name() != QLatin1String(ContactSchema::entityName))
        return;
    const QString uid = ContactSchema(record).uid();
    // The uid must not be empty here, because zqSetContact would then clear the contact instead of
    // assigning one. Passing true also spreads the contact to unassigned documents with the same
    // metadata.
    if (!uid.isEmpty())
        zqSetContact(uid, true);
}

void DocumentSchema::zqAssignCategory(const QString &title)
{
    ManagedObject *record =
        zqAssignByTitleWithEntityName(QString::fromLatin1(CategorySchema::entityName), title);
    if (record == nullptr || record->entity().name() != QLatin1String(CategorySchema::entityName))
        return;
    const QString uid = CategorySchema(record).uid();
    // As with contacts, an empty uid would clear the category the document already has.
    if (!uid.isEmpty())
        zqSetCategory(uid);
}

// Stores the contact, then takes over the category most used with it and, if contactDoctype is
// set, the contact's document type. With sameMetaData, contact and category then spread to active
// documents that have neither and whose metadata is equal.
void DocumentSchema::zqSetContact(const QString &uid, bool sameMetaData, bool contactDoctype)
{
    if (uid.isEmpty()) {
        // Nothing to spread: the unassigned documents already have no contact and no category.
        setContact(QString());
        return;
    }
    setContact(uid);
    // If the contact's active documents carry the categories A, A and B, this gives A.
    const std::optional<QString> predictedCategory = zqMostFrequentValue(
        u"category"_s,
        Predicate::fromFormat(activeDocuments + u" AND contact == %@ AND category != nil"_s, {uid}));
    // Without a prediction the document keeps the category it has.
    if (predictedCategory)
        setCategory(*predictedCategory);

    ManagedObjectContext *context = object()->context();
    // Income and expense are not stored as a doctype: they become a null doctype with credit set
    // to true or false. Any other contact type leaves both fields alone.
    if (contactDoctype) {
        if (const std::optional<ContactSchema> contactRecord = zqGetRecord<ContactSchema>(context, uid)) {
            const QString contactType = contactRecord->doctype();
            if (contactType == QLatin1String(plainDocumentTypeUid)) {
                setDoctype(contactType);
            } else if (contactType == QLatin1String(incomeDocTypeUid)) {
                setDoctype(QString());
                setCredit(true);
            } else if (contactType == QLatin1String(expenseDocTypeUid)) {
                setDoctype(QString());
                setCredit(false);
            }
        }
    }

    const QString signature = metaData();
    // A null signature gives nothing to compare with, so the assignment stays with this document.
    if (!sameMetaData || signature.isNull() || context == nullptr)
        return;
    const bool revisionSafety = zqRevisionSafetyModeIsOn(*context);
    const QList<DocumentSchema> unassigned =
        documentsMatching(*context,
                          activeDocuments + u" AND contact == nil AND category == nil AND metaData == %@"_s,
                          {signature});
    for (DocumentSchema other : unassigned) {
        if (zqCascadeSkips(other, revisionSafety))
            continue;
        other.setContact(uid);
        // The query found only documents without a category, so the null string written when
        // nothing was predicted leaves them uncategorised.
        other.setCategory(predictedCategory.value_or(QString()));
    }
}

// Setting a category also fills it in on active documents of the same contact that have none. If
// two of them have none and a third has B, setting A changes the two and leaves B.
void DocumentSchema::zqSetCategory(const QString &uid)
{
    setCategory(uid.isEmpty() ? QString() : uid);
    const QString contactUid = contact();
    ManagedObjectContext *context = object()->context();
    // Clearing the category affects this document alone, and without a contact there is no group
    // to spread to.
    if (contactUid.isEmpty() || uid.isEmpty() || context == nullptr)
        return;
    const bool revisionSafety = zqRevisionSafetyModeIsOn(*context);
    const QList<DocumentSchema> uncategorised =
        documentsMatching(*context,
                          activeDocuments + u" AND contact == %@ AND category == nil"_s,
                          {contactUid});
    for (DocumentSchema other : uncategorised) {
        if (zqCascadeSkips(other, revisionSafety))
            continue;
        other.setCategory(uid);
    }
}

// Only suggests a contact, the one most frequent among other active documents with the same
// metadata; assigning it is up to the caller.
std::optional<QString> DocumentSchema::zqPredictContactFromMetaData() const
{
    if (ManagedObjectContext *context = object()->context()) {
        // A setting that cannot be read (the store is out of use) does not stop the prediction.
        if (!zqSharedSetting(*context, &SettingsSchema::sFeatureClassification).value_or(true))
            return std::nullopt;
    }
    const QString signature = metaData();
    const QString ownUid = uid();
    // The document's own uid is required because the query uses it to leave this document out;
    // otherwise its present contact would count towards its own prediction.
    if (signature.isEmpty() || ownUid.isEmpty())
        return std::nullopt;
    return zqMostFrequentValue(
        u"contact"_s,
        Predicate::fromFormat(activeDocuments + u" AND uid != %@ AND contact != nil AND metaData == %@"_s,
                              {ownUid, signature}));
}

// Has the store group the matching documents by the attribute and count each group, then returns
// the value of the largest. Rows of A 2, B 5 and C 5 sort to B, C, A, so the result is B.
std::optional<QString> DocumentSchema::zqMostFrequentValue(const QString &attribute,
                                                           const Predicate &predicate) const
{
    ManagedObjectContext *context = object()->context();
    if (context == nullptr)
        return std::nullopt;
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    request.predicate = predicate;
    request.includesSubentities = false;
    ValueQuery query;
    query.properties = {attribute};
    query.countPerGroup = true;

    QList<QHash<QString, StoreValue>> rows;
    context->performAndWait([&] {
        try {
            rows = context->fetchValues(request, query);
        } catch (const std::exception &) {
            // A failed count is only a missing prediction.
            rows.clear();
        }
    });
    const QString countKey = u"count"_s;
    // Stable: groups with equal counts keep the store's order, and one without an integer count never
    // moves ahead.
    std::stable_sort(rows.begin(), rows.end(), [&countKey](const auto &a, const auto &b) {
        const StoreValue countA = a.value(countKey);
        const StoreValue countB = b.value(countKey);
        // Testing the first row before the second gives false when both lack an integer count, as
        // the sort needs for a consistent order.
        if (countA.kind() != StoreValue::Kind::integer)
            return false;
        if (countB.kind() != StoreValue::Kind::integer)
            return true;
        return countA.toInt64() > countB.toInt64();
    });
    if (rows.isEmpty())
        return std::nullopt;
    const StoreValue value = rows.constFirst().value(attribute);
    // The leading group may hold something other than text, such as no value at all, and then
    // there is no prediction.
    if (value.kind() != StoreValue::Kind::text)
        return std::nullopt;
    return value.toText();
}
