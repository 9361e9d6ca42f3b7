// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRListSortKeys.h"

#include "foundation/ZqLogger.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreRecord.h"

using namespace Qt::StringLiterals;

namespace
{

// Lets the document list sort by the titles of contacts and categories, which a document refers to
// by uid. zrSortDescriptor translates the two title fields into computed keys, and
// zrPrepareTitleSort installs the function that answers those keys and loads the titles into the
// shared TitleCache. That function looks only into the cache, so the preparation has to come
// before a fetch sorted by such a descriptor.
const QString contactTitleField = u"zqContact.title"_s;
const QString categoryTitleField = u"zqCategory.title"_s;
const QString contactTitleKey = u"zqContactTitle"_s;
const QString categoryTitleKey = u"zqCategoryTitle"_s;

// Loads the titles of records not marked deleted into the shared cache: all of them without a uid
// list, else just those listed. Errors of the fetch pass to the caller.
void fillTitles(ManagedObjectContext &moc,
                const char *entityName,
                TitleCache::Kind kind,
                const std::optional<QStringList> &uids = std::nullopt)
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    request.predicate = uids ? Predicate::fromFormat(u"deleted_ <> TRUE AND uid IN %@"_s, {*uids})
                             : Predicate::fromFormat(u"deleted_ <> TRUE"_s);
    for (ManagedObject *object : moc.fetch(request)) {
        const QString uid = object->record().value(u"uid"_s).toVariant().toString();
        const QString title = object->record().value(u"title"_s).toVariant().toString();
        // The cache is looked up by uid, so a record without one is skipped. The title is already
        // at hand, so the function passed just returns it.
        if (!uid.isEmpty())
            TitleCache::shared().title(kind, uid, [&title]() -> std::optional<QString> { return title; });
    }
}

} // namespace

const QStringList &zrSortableFields()
{
    static const QStringList fields{u"date"_s,
                                    u"paymentDate"_s,
                                    u"gross"_s,
                                    u"currencyCode"_s,
                                    contactTitleField,
                                    categoryTitleField,
                                    u"dateUpdated"_s};
    return fields;
}

SortDescriptor zrSortDescriptor(const QString &field, bool ascending)
{
    SortDescriptor descriptor;
    descriptor.ascending = ascending;
    // "zqContact.title" becomes "zqContactTitle", while a plain field such as "gross" is its own
    // key.
    descriptor.key = field == contactTitleField    ? contactTitleKey
                     : field == categoryTitleField ? categoryTitleKey
                                                   : field;
    // Only these text fields ignore case; dates and amounts keep the descriptor's default
    // comparison.
    if (field == u"currencyCode" || field == contactTitleField || field == categoryTitleField)
        descriptor.comparison = SortDescriptor::Comparison::localizedCaseInsensitive;
    return descriptor;
}

void zrInstallTitleSortKeys(ManagedObjectContext &moc)
{
    // A context that already has a computed value function keeps it, so calling this before every
    // sort is fine.
    if (moc.computedValue())
        return;
    moc.setComputedValue([](const StoreRecord &record, const QString &key) -> StoreValue {
        const bool contact = key == contactTitleKey;
        // Any key but the two is refused with an error rather than answered with an empty value.
        if (!contact && key != categoryTitleKey)
            throw StoreError(StoreError::Case::unknownKey,
                             u"Key '"_s + key + u"' is not computed for the document list"_s);
        const QString uid = record.value(contact ? u"contact"_s : u"category"_s).toVariant().toString();
        // No uid, or a title not in the cache, gives an empty value; nothing is fetched here.
        const std::optional<QString> title =
            uid.isEmpty() ? std::nullopt
                          : TitleCache::shared().cachedTitle(contact ? TitleCache::Kind::contact
                                                                     : TitleCache::Kind::category,
                                                             uid);
        return title ? StoreValue(*title) : StoreValue();
    });
}

// Fields other than the two titles need no preparation and leave the store alone. A failing fetch
// throws to the caller, unlike in zrCacheContactTitles().
void zrPrepareTitleSort(ManagedObjectContext &moc, const QString &field)
{
    if (field == contactTitleField || field == categoryTitleField)
        zrInstallTitleSortKeys(moc);
    if (field == contactTitleField)
        fillTitles(moc, ContactSchema::entityName, TitleCache::Kind::contact);
    else if (field == categoryTitleField)
        fillTitles(moc, CategorySchema::entityName, TitleCache::Kind::category);
}

void zrCacheContactTitles(ManagedObjectContext &moc, const QStringList &uids)
{
    // Nothing to read for an empty list, and a removed store is not asked at all.
    if (uids.isEmpty() || moc.store().isRemoved())
        return;
    try {
        fillTitles(moc, ContactSchema::entityName, TitleCache::Kind::contact, uids);
    } catch (const std::exception &error) {
        // The rows then look their contacts up one by one, as without this.
        zqLogWarning(u"#list the contacts' titles could not be read: "_s + QString::fromUtf8(error.what()));
    }
}
