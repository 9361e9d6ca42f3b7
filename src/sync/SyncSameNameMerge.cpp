// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncSameNameMerge.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordDeletion.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

const QString documentEntity = QString::fromLatin1(DocumentSchema::entityName);
const QString contactEntity = QString::fromLatin1(ContactSchema::entityName);

// A key of another kind's records that names a record of this kind: by uid, or as a member of a tag set.
struct Reference {
    QString entity;
    QString key;
    bool tagSet = false;
};

struct Kind {
    QString entity;
    QString logKey; // the user-log line of a join
    std::vector<Reference> references;
};

// Categories first, so that the contacts joined last take category values that already name the live
// category; tags before contacts for the same reason.
const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> table = {
        {QString::fromLatin1(CategorySchema::entityName),
         u"sync.log.sameNameJoined.category"_s,
         {{documentEntity, u"category"_s}, {contactEntity, u"category"_s}}},
        {QString::fromLatin1(TagSchema::entityName),
         u"sync.log.sameNameJoined.tag"_s,
         {{documentEntity, u"tagsJson"_s, true}, {contactEntity, u"tagsJson"_s, true}}},
        {contactEntity, u"sync.log.sameNameJoined.contact"_s, {{documentEntity, u"contact"_s}}},
    };
    return table;
}

QString textOf(const ManagedObject &object, const QString &key)
{
    const StoreValue value = object.value(key);
    return value.kind() == StoreValue::Kind::text ? value.toText() : QString();
}

struct Record {
    ManagedObject *object = nullptr;
    QString uid;
    QString title;
    QDateTime created;
};

Record recordOf(ManagedObject *object)
{
    const StoreValue created = object->value(u"dateCreated"_s);
    return Record{object,
                  textOf(*object, u"uid"_s),
                  textOf(*object, u"title"_s),
                  created.kind() == StoreValue::Kind::date ? created.toDate() : QDateTime()};
}

bool isOlder(const Record &a, const Record &b)
{
    return zqIsOlderRecord(a.created, a.uid, b.created, b.uid);
}

// An IBAN or VAT id as written, without blanks and case.
QString identifier(const ManagedObject &object, const QString &key)
{
    QString text = textOf(object, key);
    text.remove(u' ');
    return text.toUpper();
}

// Two contacts of one name with different IBANs or VAT ids are two companies (branches, namesakes).
bool sayTheyDiffer(const Record &a, const Record &b)
{
    if (a.object->entity().name() != contactEntity)
        return false;
    for (const QString &key : {u"iban"_s, u"vatId"_s}) {
        const QString x = identifier(*a.object, key);
        const QString y = identifier(*b.object, key);
        if (!x.isEmpty() && !y.isEmpty() && x != y)
            return true;
    }
    return false;
}

// The record's own bookkeeping and its identity: never taken from the record joined into it.
bool isOwnValue(const QString &key)
{
    static const QSet<QString> keys = {u"uid"_s,
                                       u"title"_s,
                                       u"via"_s,
                                       u"dateCreated"_s,
                                       u"dateUpdated"_s,
                                       u"deleted_"_s,
                                       u"archived"_s,
                                       u"syncTime_"_s,
                                       u"syncHistory_"_s};
    return keys.contains(key);
}

// The values the older record lacks, from the one joined into it.
void takeMissingValues(ManagedObject &into, const ManagedObject &from)
{
    for (const AttributeDescription &attribute : into.entity().attributes()) {
        if (isOwnValue(attribute.name) || !into.value(attribute.name).isNull())
            continue;
        const StoreValue value = from.value(attribute.name);
        if (!value.isNull())
            into.setValue(attribute.name, value);
    }
}

bool revisionSafetyIsOn(ManagedObjectContext &moc)
{
    const std::optional<SettingsSchema> settings =
        zqGetRecord<SettingsSchema>(&moc, QString::fromLatin1(SettingsSchema::singletonUid));
    return settings && settings->sRevisionSafetyMode() != 0;
}

bool isLocked(ManagedObject &object, bool revisionSafety)
{
    return object.entity().name() == documentEntity && DocumentSchema(&object).zqIsLocked(revisionSafety);
}

// The uids among `uids` that a locked document names by one of the kind's uid references: those records
// stay, as the documents must. One fetch per reference.
QSet<QString> namedByLockedDocuments(ManagedObjectContext &moc,
                                     const Kind &kind,
                                     const QStringList &uids,
                                     bool revisionSafety)
{
    QSet<QString> named;
    if (!revisionSafety || uids.isEmpty())
        return named;
    for (const Reference &reference : kind.references) {
        if (reference.tagSet || reference.entity != documentEntity
            || !DocumentSchema::zqIsProtectedKey(reference.key))
            continue;
        const QList<ManagedObject *> documents =
            zqFetch(moc, documentEntity, Predicate::fromFormat(u"%K IN %@"_s, {reference.key, uids}));
        for (ManagedObject *document : documents) {
            if (isLocked(*document, true))
                named.insert(textOf(*document, reference.key));
        }
    }
    return named;
}

// Whether a read pass that changed `changedKinds` may have made new joins of the kind possible: its own
// records, or the records that name them (a late reference, a lock), changed.
bool passTouched(const Kind &kind, const std::optional<std::set<QString>> &changedKinds, bool referencesOnly)
{
    if (!changedKinds)
        return true;
    if (!referencesOnly && changedKinds->count(kind.entity))
        return true;
    return std::any_of(kind.references.begin(), kind.references.end(), [&](const Reference &reference) {
        return changedKinds->count(reference.entity) > 0;
    });
}

// Makes every record that names a record of `into`'s keys name its value instead (deleted and archived
// ones too, so that a restored document comes back with the live record); locked documents keep theirs.
// Counts the records that changed by the uid they name now. One fetch per reference.
void moveReferences(ManagedObjectContext &moc,
                    const Reference &reference,
                    const std::map<QString, QString> &into,
                    bool revisionSafety,
                    std::map<QString, qint64> &movedTo)
{
    QStringList from;
    for (const auto &entry : into)
        from.append(entry.first);
    if (!reference.tagSet) {
        const QList<ManagedObject *> records =
            zqFetch(moc, reference.entity, Predicate::fromFormat(u"%K IN %@"_s, {reference.key, from}));
        for (ManagedObject *record : records) {
            const auto target = into.find(textOf(*record, reference.key));
            if (target == into.end() || isLocked(*record, revisionSafety))
                continue;
            record->setValue(reference.key, StoreValue(target->second));
            ++movedTo[target->second];
        }
        return;
    }
    QStringList terms;
    QList<PredicateArgument> arguments;
    for (const QString &uid : std::as_const(from)) {
        terms.append(u"%K CONTAINS %@"_s);
        arguments << PredicateArgument(reference.key) << PredicateArgument(uid);
    }
    const QList<ManagedObject *> records =
        zqFetch(moc, reference.entity, Predicate::fromFormat(terms.join(u" OR "_s), arguments));
    for (ManagedObject *record : records) {
        ZqTagSet tags = zqTagSetFromJson(textOf(*record, reference.key));
        QSet<QString> targets;
        for (const auto &[uid, to] : into) {
            const auto member = tags.find(uid);
            if (member == tags.end())
                continue;
            const bool carried = member->second;
            tags.erase(member);
            if (carried)
                tags[to] = true;
            targets.insert(to);
        }
        if (targets.isEmpty())
            continue; // the uid stood in another member's text
        record->setValue(reference.key, StoreValue(zqTagSetJson(tags)));
        for (const QString &to : std::as_const(targets))
            ++movedTo[to];
    }
}

void mergeKind(ManagedObjectContext &moc,
               const Kind &kind,
               bool revisionSafety,
               const std::optional<std::set<QString>> &changedKinds,
               SameNameMergeCounts &counts)
{
    if (!passTouched(kind, changedKinds, false))
        return;
    // The live records by name, oldest first.
    std::map<QString, std::vector<Record>> groups;
    for (ManagedObject *object : zqFetch(moc, kind.entity, zqPredicateActive())) {
        Record record = recordOf(object);
        const QString key = zqSameNameKey(record.title);
        if (!key.isEmpty() && !record.uid.isEmpty())
            groups[key].push_back(std::move(record));
    }
    if (groups.empty())
        return;
    for (auto &entry : groups)
        std::sort(entry.second.begin(), entry.second.end(), isOlder);

    QStringList candidates; // every record but the oldest of its name
    for (const auto &entry : groups) {
        for (auto record = entry.second.begin() + 1; record != entry.second.end(); ++record)
            candidates.append(record->uid);
    }
    const QSet<QString> locked = namedByLockedDocuments(moc, kind, candidates, revisionSafety);

    std::map<QString, QString> into; // record uid to the uid of the live record that takes its place
    std::vector<Record> joined;
    std::map<QString, std::pair<QString, qint64>> joinedInto; // oldest uid to its title and records joined
    for (const auto &[key, records] : groups) {
        const Record &oldest = records.front();
        for (auto record = records.begin() + 1; record != records.end(); ++record) {
            if (sayTheyDiffer(oldest, *record) || locked.contains(record->uid))
                continue;
            takeMissingValues(*oldest.object, *record->object);
            into[record->uid] = oldest.uid;
            joined.push_back(*record);
            auto &[title, number] = joinedInto[oldest.uid];
            title = oldest.title;
            ++number;
        }
    }
    // Records deleted by a join, and named by documents or contacts that arrived since.
    if (passTouched(kind, changedKinds, true)) {
        const QList<ManagedObject *> deleted =
            zqFetch(moc, kind.entity, Predicate::fromFormat(u"deleted_ == TRUE"_s));
        for (ManagedObject *object : deleted) {
            const Record record = recordOf(object);
            const auto group = groups.find(zqSameNameKey(record.title));
            if (group == groups.end() || record.uid.isEmpty() || sayTheyDiffer(group->second.front(), record))
                continue;
            into.emplace(record.uid, group->second.front().uid);
        }
    }
    if (into.empty())
        return;

    std::map<QString, qint64> movedTo;
    for (const Reference &reference : kind.references)
        moveReferences(moc, reference, into, revisionSafety, movedTo);
    for (const auto &entry : movedTo)
        counts.moved += entry.second;
    for (const Record &record : joined)
        zqMarkRecordDeleted(record.object);
    counts.joined += static_cast<qint64>(joined.size());
    for (const auto &[uid, joins] : joinedInto)
        zqLogUser(zqLocalized(kind.logKey).arg(joins.second + 1).arg(joins.first).arg(movedTo[uid]));
}

} // namespace

QString zqSameNameKey(const QString &title)
{
    return title.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool zqIsOlderRecord(const QDateTime &created,
                     const QString &uid,
                     const QDateTime &otherCreated,
                     const QString &otherUid)
{
    // A record without a creation time counts as the newest.
    if (created.isValid() != otherCreated.isValid())
        return created.isValid();
    if (created.isValid()) {
        const qint64 second = created.toSecsSinceEpoch();
        const qint64 otherSecond = otherCreated.toSecsSinceEpoch();
        if (second != otherSecond)
            return second < otherSecond;
    }
    return uid < otherUid;
}

bool zqIsJoinedByName(const QString &entity)
{
    const std::vector<Kind> &table = kinds();
    return std::any_of(table.begin(), table.end(), [&](const Kind &kind) { return kind.entity == entity; });
}

void zqLowerCreationTime(ManagedObject &object, bool made, const QDateTime &transactionDate)
{
    const StoreValue created = object.value(u"dateCreated"_s);
    if (made || created.kind() != StoreValue::Kind::date || created.toDate() > transactionDate)
        object.setPrimitiveValue(u"dateCreated"_s, transactionDate);
}

SameNameMergeCounts zqMergeSameNameRecords(ManagedObjectContext &moc,
                                           const std::optional<std::set<QString>> &changedKinds)
{
    SameNameMergeCounts counts;
    moc.performAndWait([&] {
        const bool revisionSafety = revisionSafetyIsOn(moc);
        for (const Kind &kind : kinds())
            mergeKind(moc, kind, revisionSafety, changedKinds, counts);
    });
    if (counts.joined > 0 || counts.moved > 0)
        zqLogInfo(u"#sync #merge joined %1 records of a shared name, %2 references moved"_s.arg(counts.joined)
                      .arg(counts.moved));
    return counts;
}
