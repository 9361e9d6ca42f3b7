// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeArchiving.h"

#include "foundation/ZqLogger.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ValueQuery.h"

#include <QSet>

#include <exception>
#include <optional>
#include <source_location>

using namespace Qt::StringLiterals;

namespace
{

// The distinct texts the live documents hold under the key; none when the query failed, so that a
// failure archives nothing instead of everything.
std::optional<QSet<QString>> usedValues(ManagedObjectContext &moc, const QString &key)
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(DocumentSchema::entityName);
    request.predicate = zqPredicateActive();
    ValueQuery query;
    query.properties = {key};
    query.distinct = true;
    try {
        QSet<QString> values;
        for (const QList<StoreValue> &row : moc.fetchValueRows(request, query)) {
            // Rows without a text value, such as those of documents where the key is unset, name
            // no record and are left out.
            if (!row.isEmpty() && row.first().kind() == StoreValue::Kind::text)
                values.insert(row.first().toText());
        }
        return values;
    } catch (const std::exception &error) {
        zqLogError(u"#tree Reading the used "_s + key + u" values failed: "_s
                   + QString::fromUtf8(error.what()));
        // None must stay distinct from an empty set: an empty set says that no document uses any
        // record, and archiveUnused would then archive every record that has a uid.
        return std::nullopt;
    }
}

// Compares the live records of one kind with the uids that `used` delivers. The uids come through
// a callback so that they are read inside the same block as the records, and only when there are
// records to check. `where` is the location of the public function, so that the log entry points
// there and not to this helper.
template <typename Schema>
std::int64_t archiveUnused(ManagedObjectContext &moc,
                           const std::function<std::optional<QSet<QString>>()> &used,
                           const QString &noun,
                           std::source_location where)
{
    std::int64_t archived = 0;
    moc.performAndWait([&] {
        const std::optional<QList<Schema>> records = zqFetchRecords<Schema>(moc, zqPredicateActive());
        // Nothing to archive, so the query over the documents is spared.
        if (!records || records->isEmpty())
            return;
        const std::optional<QSet<QString>> uids = used();
        if (!uids)
            return;
        for (Schema record : *records) {
            const QString uid = record.uid();
            // With records a, b and one without uid, and a as the only used uid, just b is
            // archived and the count is 1.
            if (uid.isEmpty() || uids->contains(uid))
                continue;
            record.setZqIsArchived(true);
            ++archived;
        }
    });
    // The count is complete here because performAndWait has returned; a scan that archived nothing
    // leaves no log entry.
    if (archived > 0)
        zqLogInfo(u"Archived "_s + QString::number(archived) + u" empty "_s + noun, {}, where);
    return archived;
}

// The records of the kind that no live document names under the key.
template <typename Schema>
std::int64_t archiveUnusedUids(ManagedObjectContext &moc,
                               const QString &key,
                               const QString &noun,
                               std::source_location where)
{
    // The lambda may hold `key` by reference because archiveUnused calls it before returning and
    // keeps no copy.
    return archiveUnused<Schema>(
        moc,
        [&moc, &key] { return usedValues(moc, key); },
        noun,
        where);
}

} // namespace

std::int64_t performArchiveContacts(ManagedObjectContext &moc)
{
    return archiveUnusedUids<ContactSchema>(moc,
                                            u"contact"_s,
                                            u"contacts"_s,
                                            std::source_location::current());
}

std::int64_t performArchiveCategories(ManagedObjectContext &moc)
{
    return archiveUnusedUids<CategorySchema>(moc,
                                             u"category"_s,
                                             u"categories"_s,
                                             std::source_location::current());
}

std::int64_t performArchiveTags(ManagedObjectContext &moc)
{
    // Documents hold their tags as one JSON text per set, so the values under the key are not uids
    // yet and tags need a callback of their own.
    return archiveUnused<TagSchema>(
        moc,
        [&moc]() -> std::optional<QSet<QString>> {
            // One row per distinct tag set; the union of their uids is what the live documents carry.
            const std::optional<QSet<QString>> sets = usedValues(moc, u"tagsJson"_s);
            // Passes the failure on; going on with an empty union would archive the tags still in
            // use.
            if (!sets)
                return std::nullopt;
            QSet<QString> uids;
            for (const QString &tagsJson : *sets) {
                // The sets {a, b} and {b, c} give a, b and c, so a tag d would be archived.
                for (const QString &uid : tagUIDs(tagsJson))
                    uids.insert(uid);
            }
            return uids;
        },
        u"tags"_s,
        std::source_location::current());
}
