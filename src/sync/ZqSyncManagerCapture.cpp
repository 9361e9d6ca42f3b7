// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZQStringMapper.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/DuplicateCache.h"
#include "model/BaseSchema.h"
#include "platform/store/AttributeKey.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncFieldConflict.h"
#include "sync/SyncSameNameMerge.h"
#include "sync/SyncValueHelpers.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <array>
#include <deque>
#include <map>
#include <vector>

namespace
{

// Turns one round of store changes into sync records and view refreshes. collectLocalChanges walks
// the change sets of an event and gathers everything into one ChangeCollectionContext: uids,
// refresh flags and outgoing records. Remote sets feed only the refresh side, while local ones
// also pass through buildChangeRecord, which converts each changed attribute, raises the record's
// version and stores the new history on the object. At the end the gathered records go out as a
// single transaction, and then the notices are posted. The refresh rules are a constant table
// indexed twice, by name for ordinary changes and by attribute index for remote inserts.
const QString documentEntity = QStringLiteral("DocumentSchema");
const QString settingsEntity = QStringLiteral("SettingsSchema");

// Record keys that never travel: bookkeeping of this machine, and values other records or the asset
// files carry.
bool isNeverWritten(const QString &recordKey)
{
    // Compared with the record key, after the field mapping, not with the attribute name. The uid
    // still reaches the record, since buildChangeRecord sets it under "_id".
    static const QSet<QString> keys = {QStringLiteral("syncHistory_"),
                                       QStringLiteral("syncTime_"),
                                       QStringLiteral("uid"),
                                       QStringLiteral("statusCode"),
                                       QStringLiteral("busy"),
                                       QStringLiteral("documents"),
                                       QStringLiteral("document"),
                                       QStringLiteral("updated"),
                                       QStringLiteral("created"),
                                       QStringLiteral("source")};
    return keys.contains(recordKey);
}

// The last two targets concern single records and collect uids; the others are plain flags for a
// whole view.
enum class Refresh {
    tree,
    view,
    badge,
    documentCount,
    pdfView,
    revisionSafety,
    currency,
    treeCell,
    entityCell
};

struct RefreshRule {
    // Entity name, one dot, attribute name. The index splits at the first dot, so an entry without
    // one would not be found under its entity.
    const char *keyPath;
    Refresh target;
};

// Which views a changed key makes stale; one key path may appear under several targets.
constexpr std::array refreshRules = {
    RefreshRule{"DocumentSchema.date", Refresh::tree},
    RefreshRule{"DocumentSchema.paymentDate", Refresh::tree},
    RefreshRule{"DocumentSchema.archived", Refresh::tree},
    RefreshRule{"DocumentSchema.deleted_", Refresh::tree},
    RefreshRule{"ContactSchema.archived", Refresh::tree},
    RefreshRule{"ContactSchema.deleted_", Refresh::tree},
    RefreshRule{"CategorySchema.archived", Refresh::tree},
    RefreshRule{"CategorySchema.deleted_", Refresh::tree},
    RefreshRule{"TagSchema.archived", Refresh::tree},
    RefreshRule{"TagSchema.deleted_", Refresh::tree},
    RefreshRule{"DocumentTypeSchema.title", Refresh::tree},
    RefreshRule{"DocumentTypeSchema.archived", Refresh::tree},
    RefreshRule{"DocumentTypeSchema.deleted_", Refresh::tree},
    RefreshRule{"SettingsSchema.sImportDateRecent", Refresh::tree},
    RefreshRule{"LocalSchema.lShowArchived", Refresh::tree},
    RefreshRule{"DocumentSchema.doctype", Refresh::view},
    RefreshRule{"DocumentSchema.archived", Refresh::view},
    RefreshRule{"DocumentSchema.deleted_", Refresh::view},
    RefreshRule{"ContactSchema.deleted_", Refresh::view},
    RefreshRule{"CategorySchema.deleted_", Refresh::view},
    RefreshRule{"TagSchema.deleted_", Refresh::view},
    RefreshRule{"SettingsSchema.sShowContact", Refresh::view},
    RefreshRule{"SettingsSchema.sShowCategory", Refresh::view},
    RefreshRule{"SettingsSchema.sShowTag", Refresh::view},
    RefreshRule{"SettingsSchema.sImportDateRecent", Refresh::view},
    RefreshRule{"SettingsSchema.sPaymentDateSignificant", Refresh::view},
    RefreshRule{"SettingsSchema.sJournalViewPerYear", Refresh::view},
    RefreshRule{"SettingsSchema.sFinancialYearDay", Refresh::view},
    RefreshRule{"SettingsSchema.sFinancialYearMonth", Refresh::view},
    RefreshRule{"DocumentSchema.confirmed", Refresh::badge},
    RefreshRule{"DocumentSchema.paymentDate", Refresh::badge},
    RefreshRule{"DocumentSchema.star", Refresh::badge},
    RefreshRule{"DocumentSchema.asset", Refresh::badge},
    RefreshRule{"DocumentSchema.importGroupDate", Refresh::badge},
    RefreshRule{"DocumentSchema.archived", Refresh::badge},
    RefreshRule{"DocumentSchema.deleted_", Refresh::badge},
    RefreshRule{"DocumentSchema.archived", Refresh::documentCount},
    RefreshRule{"DocumentSchema.deleted_", Refresh::documentCount},
    RefreshRule{"DocumentSchema.date", Refresh::pdfView},
    RefreshRule{"DocumentSchema.gross", Refresh::pdfView},
    RefreshRule{"DocumentSchema.tax", Refresh::pdfView},
    RefreshRule{"DocumentSchema.iban", Refresh::pdfView},
    RefreshRule{"DocumentSchema.title", Refresh::pdfView},
    RefreshRule{"DocumentSchema.content", Refresh::pdfView},
    RefreshRule{"ContactSchema.vatId", Refresh::pdfView},
    RefreshRule{"SettingsSchema.sRevisionSafetyMode", Refresh::revisionSafety},
    RefreshRule{"DocumentSchema.confirmed", Refresh::revisionSafety},
    RefreshRule{"DocumentSchema.currencyCode", Refresh::currency},
    RefreshRule{"ContactSchema.title", Refresh::treeCell},
    RefreshRule{"CategorySchema.title", Refresh::treeCell},
    RefreshRule{"TagSchema.title", Refresh::treeCell},
    RefreshRule{"DocumentSchema.paymentDate", Refresh::entityCell},
    RefreshRule{"DocumentSchema.currencyCode", Refresh::entityCell},
    RefreshRule{"DocumentSchema.confirmed", Refresh::entityCell},
    RefreshRule{"DocumentSchema.star", Refresh::entityCell},
    RefreshRule{"DocumentSchema.statusCode", Refresh::entityCell},
    RefreshRule{"DocumentSchema.amount", Refresh::entityCell},
};

// The rules by entity, then by key, in the table's order: looked up per changed key without building
// its key path.
using RefreshTargets = QHash<QString, std::vector<Refresh>>;

// Built on the first call and not changed afterwards. KeyedRefreshRule keeps references to the
// vectors in here, so the table must stay constant for as long as those rules live.
const QHash<QString, RefreshTargets> &refreshRulesByEntity()
{
    static const QHash<QString, RefreshTargets> rules = [] {
        QHash<QString, RefreshTargets> byEntity;
        for (const RefreshRule &rule : refreshRules) {
            const QString path = QString::fromLatin1(rule.keyPath);
            // For "DocumentSchema.date" the dot is at 14: left(14) gives "DocumentSchema" and
            // mid(15) gives "date".
            const qsizetype dot = path.indexOf(u'.');
            // Appending lets rows with the same path add up: "DocumentSchema.archived" ends with
            // four targets, namely tree, view, badge and documentCount.
            byEntity[path.left(dot)][path.mid(dot + 1)].push_back(rule.target);
        }
        return byEntity;
    }();
    return rules;
}

// One entity's rules with their keys read by index, in the order of refreshRulesByEntity(): a rebuild
// looks at every rule of every record it inserts.
struct KeyedRefreshRule {
    // Made in place: the key is neither copied nor moved.
    KeyedRefreshRule(const QString &name, const std::vector<Refresh> &targets)
        : key(name)
        , targets(targets)
    {
    }

    // Finds the attribute's index in an entity, which spares a lookup by name for each inserted
    // record.
    AttributeKey key;
    // Refers into the static table of refreshRulesByEntity(), so a rule must not be built from a
    // temporary vector.
    const std::vector<Refresh> &targets;
};

// Null for an entity that has no rules. Otherwise the pointer stays valid, because the map behind
// it is static and constant.
const std::deque<KeyedRefreshRule> *keyedRefreshRules(const QString &entityName)
{
    // A deque builds its elements in place and does not move them as it grows, which a vector
    // would have to do with the keys.
    static const std::map<QString, std::deque<KeyedRefreshRule>> keyed = [] {
        std::map<QString, std::deque<KeyedRefreshRule>> byEntity;
        const QHash<QString, RefreshTargets> &rules = refreshRulesByEntity();
        for (auto entity = rules.cbegin(); entity != rules.cend(); ++entity) {
            std::deque<KeyedRefreshRule> &list = byEntity[entity.key()];
            for (auto rule = entity->cbegin(); rule != entity->cend(); ++rule)
                list.emplace_back(rule.key(), *rule);
        }
        return byEntity;
    }();
    const auto found = keyed.find(entityName);
    return found == keyed.end() ? nullptr : &found->second;
}

// Setting a flag again changes nothing, but the cell lists grow with each match: a document whose
// "star" and "confirmed" both changed has its uid appended twice to updateEntityCells.
void applyRefreshRules(const std::vector<Refresh> &targets,
                       const QString &uid,
                       ChangeCollectionContext &context)
{
    for (const Refresh target : targets) {
        switch (target) {
        case Refresh::tree:
            context.updateTree = true;
            break;
        case Refresh::view:
            context.updateView = true;
            break;
        case Refresh::badge:
            context.updateBadge = true;
            break;
        case Refresh::documentCount:
            context.documentCount = true;
            break;
        case Refresh::pdfView:
            context.updatePdfView = true;
            break;
        case Refresh::revisionSafety:
            context.revisionSafety = true;
            break;
        case Refresh::currency:
            context.currencyChange = true;
            break;
        case Refresh::treeCell:
            context.updateTreeCells.append(uid);
            break;
        case Refresh::entityCell:
            context.updateEntityCells.append(uid);
            break;
        }
    }
}

// An entity the mapper does not know travels under its own name. Deletions and changes both take
// their "_type" from here, so the two kinds of record agree.
QString kindOf(const QString &entityName)
{
    return ZQStringMapper::mapKind().external(entityName).value_or(entityName);
}

// None means the value is not text at all; an empty text is still returned as a text. Numbers and
// dates are not converted.
std::optional<QString> textOf(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::text)
        return std::nullopt;
    return value.toText();
}

// The history a deleted record stored, from its last values.
ZqJsonValue::Object storedHistory(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::data || value.toData().isEmpty())
        return {};
    // A damaged history counts as none: the record starts its key versions afresh.
    const std::optional<ZqJsonValue> parsed =
        ZqJsonParser::parse(value.toData(), ZqJsonParser::Syntax::strict);
    // Valid JSON of another shape, such as an array, also counts as no history.
    return parsed && parsed->isObject() ? parsed->object() : ZqJsonValue::Object();
}

// The value an attribute takes in a change record, or none when the key is left out.
std::optional<ZqJsonValue> convertValueForSync(const StoreValue &value,
                                               const QString &intKey,
                                               const QString &extKey,
                                               const StoreValue &fromValue,
                                               const QString &uid,
                                               ManagedObject *object,
                                               DuplicateCache *duplicates)
{
    // A value cleared since the last state travels as an explicit null, so that readers can tell
    // it from a key that did not change. Null before and after means there is nothing to say. This
    // check comes first, so a cleared JSON attribute gives a plain null too, not a diff.
    if (value.isNull()) {
        if (fromValue.isNull())
            return std::nullopt;
        return ZqJsonValue::null();
    }
    // JSON attributes are recognised by the suffix of their internal name and travel as a diff
    // against the earlier value, not as a whole.
    if (intKey.endsWith(QLatin1String("Json"))) {
        std::optional<ZqJsonValue::Object> diff;
        if (value.kind() == StoreValue::Kind::text) {
            diff = jsonTextDiff(textOf(fromValue), value.toText());
        } else if (value.kind() == StoreValue::Kind::data) {
            // An earlier value of another kind, null included, is passed on as no old value.
            const std::optional<QByteArray> old = fromValue.kind() == StoreValue::Kind::data
                                                      ? std::optional<QByteArray>(fromValue.toData())
                                                      : std::nullopt;
            diff = jsonDataDiff(old, value.toData());
        } else {
            zqLogWarning(QStringLiteral("Unexpected JSON field type for ") + intKey + QStringLiteral(": ")
                         + value.description());
            return std::nullopt;
        }
        // Without a diff the key is left out, and if no other key remains the record's version
        // does not rise.
        if (!diff)
            return std::nullopt;
        return ZqJsonValue(std::move(*diff));
    }
    static const QSet<QString> suffixless = {QStringLiteral("tags"),
                                             QStringLiteral("taxDetails"),
                                             QStringLiteral("taxValues"),
                                             QStringLiteral("banks")};
    // These four record keys are dropped when they hold a value. The JSON check above comes first,
    // so an attribute whose internal name ends in "Json" has already returned, even if it maps to
    // one of these names.
    if (suffixless.contains(extKey))
        return std::nullopt;
    // Dates are finished here, which is why the switch below has nothing to do for them.
    if (value.kind() == StoreValue::Kind::date)
        return syncDayNumberJson(value.toDate());

    // A side effect on the way: the duplicate cache follows asset changes and document deletion,
    // and the value is still converted below. Without a cache this part is skipped. Old and new
    // text are both handed over so that the earlier entry can be told from the new one.
    if (duplicates && (extKey == QLatin1String("asset") || extKey == QLatin1String("assetOriginal"))) {
        duplicates->updateDuplicate(uid, textOf(value), textOf(fromValue));
    } else if (duplicates && extKey == QLatin1String("_deleted")
               && object->entity().name() == documentEntity) {
        // The flag may be held as a boolean or as an integer. A nonzero integer means deleted; any
        // other kind counts as not deleted.
        const bool deleted = value.kind() == StoreValue::Kind::boolean
                                 ? value.toBool()
                                 : value.kind() == StoreValue::Kind::integer && value.toInt64() != 0;
        if (deleted) {
            duplicates->removeDuplicates(uid);
        } else {
            // A document brought back enters the cache again with both of its assets, read from
            // the object as it is now.
            duplicates->setDuplicate(textOf(object->value(QStringLiteral("asset"))), uid);
            duplicates->setDuplicate(textOf(object->value(QStringLiteral("assetOriginal"))), uid);
        }
    }

    // May be null when the entity does not describe the key; an integer then travels as a number.
    const AttributeDescription *attribute = object->entity().attribute(intKey);
    const bool boolean =
        attribute
        && (attribute->type == AttributeType::boolean || attribute->type == AttributeType::optionalBoolean);
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return ZqJsonValue(value.toBool());
    case StoreValue::Kind::integer:
        // A boolean attribute can hold an integer. It must travel as true or false whichever way
        // it is held: 1 becomes true here, while 1 in a plain integer attribute stays 1.
        if (boolean)
            return ZqJsonValue(value.toInt64() != 0);
        return ZqJsonValue(static_cast<long long>(value.toInt64()));
    case StoreValue::Kind::real:
        return ZqJsonValue(value.toDouble());
    case StoreValue::Kind::decimal:
        return syncDecimalJson(value.toDecimal());
    case StoreValue::Kind::text:
        return ZqJsonValue(value.toText());
    case StoreValue::Kind::data:
        // Only a warning: the bytes are still sent, in the binary form of the next line.
        zqLogWarning(QStringLiteral("Data should not be stored in sync: ") + extKey);
        return ZqJsonValue::fromBinary(value.toData());
    // Both kinds have returned above. They are listed so that the switch names them without a
    // default.
    case StoreValue::Kind::null:
    case StoreValue::Kind::date:
        break;
    }
    return std::nullopt;
}

// Records of one name that two machines made at once are joined into the older one, which every machine
// must tell alike (SyncSameNameMerge.h): a reader gives a record the time of the earliest transaction
// that carried it, so the maker's record takes the time of its first transaction, and a later change
// that went out earlier (a clock behind) lowers it on the machine that made the change too.
void keepCreationTimeAgreed(ManagedObject &object, bool inserted, qint64 timestamp)
{
    // The timestamp is in whole seconds and read as UTC, so the time does not depend on this
    // machine's zone. Entities that are not joined by name keep their creation time untouched.
    if (zqIsJoinedByName(object.entity().name()))
        zqLowerCreationTime(object, inserted, QDateTime::fromSecsSinceEpoch(timestamp, QTimeZone::utc()));
}

// The changed records' notice names the main context they changed in as its sender, so that a view of one
// library can pass over the saves of another.
void postRefreshNotifications(const ChangeCollectionContext &context, const ManagedObjectContext *changedIn)
{
    // The center's sender is an identity only, so the uids travel in the user info under "uids" / "uid".
    ZqNotificationCenter &center = ZqNotificationCenter::defaultCenter();
    // Only this notice names a sender. The others are posted without one, so their receivers
    // cannot tell libraries apart by it.
    if (!context.changedItems.isEmpty())
        center.post(zq_didUpdateRecords, changedIn, {{QStringLiteral("uids"), context.changedItems}});
    if (context.updateTree)
        center.post(zq_shouldUpdateTree);
    if (context.updateBadge)
        center.post(zq_shouldUpdateBadge);
    if (context.updatePdfView)
        center.post(zq_shouldUpdatePDFView);
    if (context.documentCount)
        center.post(zq_shouldCheckDocumentCount);
    if (context.updateView)
        center.post(zq_shouldUpdateView);
    if (context.revisionSafety)
        center.post(zq_didChangeRevisionSafetyMode);
    if (context.currencyChange)
        center.post(zq_didChangeCurrencyUsed);
    // Tree cells get one notice per uid, whereas the table cells below share a single notice
    // carrying the whole list.
    for (const QString &uid : context.updateTreeCells)
        center.post(zq_shouldUpdateTreeCell, nullptr, {{QStringLiteral("uid"), uid}});
    if (!context.updateEntityCells.isEmpty())
        center.post(zq_shouldUpdateTableCell, nullptr, {{QStringLiteral("uids"), context.updateEntityCells}});
}

} // namespace

// The timestamp in the collected context is not set here; the one it starts with serves both the
// creation times and the transaction, and they have to match. Views are told only after the
// transaction is written. An event with remote changes alone writes nothing but still posts its
// notices.
ChangeCollectionContext ZqSyncManager::collectLocalChanges(const ObjectsDidChangeEvent &event)
{
    // Something for a reference to bind to when an object has no entry, without building an empty
    // hash each time.
    static const QHash<QString, StoreValue> noChangedValues;
    ChangeCollectionContext collected;
    // In UTC, as the store keeps it: a local time would be looked up in the time zone twice per record.
    const QDateTime nowDate = QDateTime::currentDateTimeUtc();
    for (const ChangeSet &changes : event.changeSets) {
        // Decided per change set, so one event may mix local and remote changes.
        const bool local = changes.origin == ChangeOrigin::local;

        for (const DeletedObject &deleted : changes.deleted) {
            // Without both names neither a record nor a notice could say what was deleted.
            if (deleted.entityName.isEmpty() || deleted.uid.isEmpty())
                continue;
            collected.changedItems.append(deleted.uid);
            collected.updateTree = true;
            if (deleted.entityName == documentEntity)
                collected.documentCount = true;
            // A remote deletion has done its part by now. Going on would send another machine's
            // deletion out again as one made here.
            if (!local)
                continue;
            d->noteLocalEdit(deleted.uid);
            // The object is gone, so its version and history come from the last values kept with
            // the deletion. A missing or non-integer version counts as 0.
            const StoreValue storedVersion = deleted.lastValues.value(QStringLiteral("syncTime_"));
            const qint64 fallbackVersion =
                storedVersion.kind() == StoreValue::Kind::integer ? storedVersion.toInt64() : 0;
            const SyncEntryHistory entry = d->historyCache.update(
                deleted.uid,
                fallbackVersion,
                storedHistory(deleted.lastValues.value(QStringLiteral("syncHistory_"))),
                [this](SyncEntryHistory &history) {
                    // The version rises before it is noted, so the key carries the new number:
                    // from version 4, both the record's "_v" and the history of "deleted_" become
                    // 5. The history uses the attribute name "deleted_", the record the key
                    // "_deleted".
                    history.version += 1;
                    history.history[QStringLiteral("deleted_")] = ZqJsonValue(history.version);
                    SyncFieldConflict::recordWriter(history.history,
                                                    QStringLiteral("deleted_"),
                                                    d->config.localClientId);
                });
            // A deletion carries no attribute values, only the identity, version, kind and the
            // flag.
            collected.outgoingChanges.push_back(ZqJsonValue::Object{
                {QStringLiteral("_id"), deleted.uid},
                {QStringLiteral("_v"), ZqJsonValue(static_cast<long long>(entry.version))},
                {QStringLiteral("_type"), kindOf(deleted.entityName)},
                {QStringLiteral("_deleted"), true},
            });
            if (d->duplicates)
                d->duplicates->removeDuplicates(deleted.uid);
        }

        // Every other changed object once, with its changed keys and their earlier values (null for the
        // values of a new object).
        QList<ManagedObject *> objects;
        // The list above keeps the order and holds each object once; this hash holds the keys. A
        // remote insert is in the hash only if it was also updated or refreshed.
        QHash<ManagedObject *, QHash<QString, StoreValue>> changedValues;
        for (const ObjectChange &change : changes.updated) {
            if (!changedValues.contains(change.object))
                objects.append(change.object);
            // Several changes of one object are merged. For a key found in more than one, the old
            // value of the last change stands.
            changedValues[change.object].insert(change.oldValues);
        }
        // Refreshed objects come in without changed keys. Their uid is announced, but
        // buildChangeRecord finds nothing to send for them.
        for (ManagedObject *object : changes.refreshed) {
            if (!changedValues.contains(object)) {
                objects.append(object);
                changedValues.insert(object, {});
            }
        }
        // A new record's insert carries every value it holds, not only the keys changed in this context:
        // one saved from a child context (as an import makes its documents) arrives here with its values
        // and none of its keys marked. A remote one is only looked at for the views it makes stale, key by
        // key of its entity's refresh rules below, and gathers nothing here: a rebuild inserts every record.
        QSet<ManagedObject *> remoteInserts;
        if (!local)
            remoteInserts.reserve(changes.inserted.size());
        for (ManagedObject *object : changes.inserted) {
            // Checked before either container takes the object, or an object that was both updated
            // and inserted would be listed twice.
            if (!changedValues.contains(object) && !remoteInserts.contains(object))
                objects.append(object);
            if (!local) {
                remoteInserts.insert(object);
                continue;
            }
            QHash<QString, StoreValue> &values = changedValues[object];
            for (const AttributeDescription &attribute : object->entity().attributes()) {
                // A key already noted as updated keeps its earlier value, and null attributes are
                // left out. The empty earlier value makes convertValueForSync treat the attribute
                // as newly set.
                if (!values.contains(attribute.name) && !object->value(attribute.name).isNull())
                    values.insert(attribute.name, StoreValue());
            }
        }

        for (ManagedObject *object : std::as_const(objects)) {
            if (object->isDeleted())
                continue; // reported with the deleted objects
            const QString entityName = object->entity().name();
            // A record without a text uid cannot be addressed by a notice or a sync record, so it
            // is passed over entirely.
            const std::optional<QString> uid = textOf(object->value(attributeKey<u"uid">()));
            if (entityName.isEmpty() || !uid)
                continue;
            collected.changedItems.append(*uid);
            if (object->isInserted() && entityName == documentEntity)
                collected.documentCount = true;
            const auto found = changedValues.constFind(object);
            const QHash<QString, StoreValue> &values =
                found != changedValues.constEnd() ? *found : noChangedValues;
            if (remoteInserts.contains(object)) {
                if (const std::deque<KeyedRefreshRule> *rules = keyedRefreshRules(entityName)) {
                    // Each rule's key the record changed or holds a value for.
                    for (const KeyedRefreshRule &rule : *rules) {
                        // The index is negative when the entity has no such attribute; the check
                        // below keeps it from being used to read the record.
                        const int index = rule.key.indexIn(object->entity());
                        // A key among the changed ones counts even if its value is now null,
                        // because clearing it can make a view stale as well.
                        if ((!values.isEmpty() && values.contains(rule.key.name()))
                            || (index >= 0 && !object->record().value(index).isNull()))
                            applyRefreshRules(rule.targets, *uid, collected);
                    }
                }
            } else if (const auto rules = refreshRulesByEntity().constFind(entityName);
                       rules != refreshRulesByEntity().constEnd()) {
                // Here the changed keys lead and the rules are looked up, since an ordinary change
                // touches few keys. The earlier values do not matter for this.
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    if (const auto targets = rules->constFind(it.key()); targets != rules->constEnd())
                        applyRefreshRules(*targets, *uid, collected);
                }
            }
            // Remote changes end here, after the refresh rules. Past this point they would be
            // versioned and written as edits of this machine.
            if (!local)
                continue;
            d->noteLocalEdit(*uid);
            // The shared settings made here because the store had none (the singleton's record) hold only
            // the model's defaults:
            // this machine has not read the library's settings yet (a sync tool may deliver them later).
            // Written, they would stand above the settings every other machine has; only the keys this
            // machine changes afterwards travel.
            if (entityName == settingsEntity && changes.inserted.contains(object)
                && textOf(object->value(QStringLiteral("via"))) == QLatin1String("singleton"))
                continue;
            // Comes back empty when no changed key travels; the creation time is then left alone
            // too, as no transaction carries the record.
            if (std::optional<ZqJsonValue::Object> record =
                    buildChangeRecord(object, entityName, *uid, values, nowDate)) {
                collected.outgoingChanges.push_back(std::move(*record));
                keepCreationTimeAgreed(*object, changes.inserted.contains(object), collected.timestamp);
            }
        }
    }

    // One transaction for all change sets of the event; none is written when nothing is to be
    // sent.
    if (!collected.outgoingChanges.empty())
        writeTransaction(collected.outgoingChanges, collected.timestamp);
    postRefreshNotifications(collected, d->attachedContext.data());
    return collected;
}

// The changes map attribute names to their earlier values, while the current ones are read from
// the object. Version, history and update date are touched only if at least one key travels: a
// change to "busy" alone leaves the object as it is and returns none.
std::optional<ZqJsonValue::Object> ZqSyncManager::buildChangeRecord(ManagedObject *object,
                                                                    const QString &entityName,
                                                                    const QString &uid,
                                                                    const QHash<QString, StoreValue> &changes,
                                                                    const QDateTime &nowDate)
{
    ZqJsonValue::Object values;
    QStringList historyKeys;
    const ZQStringMapper &mapWrite = ZQStringMapper::mapFieldWrite();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const QString &key = it.key();
        // Two names are in play from here: the record key goes into the outgoing record, the
        // attribute name into the history.
        const QString recordKey = mapWrite.external(key).value_or(key);
        if (isNeverWritten(recordKey))
            continue;
        std::optional<ZqJsonValue> value =
            convertValueForSync(object->value(key), key, recordKey, it.value(), uid, object, d->duplicates);
        if (!value)
            continue;
        // The conflict rule compares versions by attribute name, and entries of JSON-object attributes
        // one by one.
        if (key.endsWith(QLatin1String("Json")) && value->isObject()) {
            // A diff with the entries "a" and "b" under a key "xJson" is noted as "xJson.a" and
            // "xJson.b", so two machines can change different entries without competing. A cleared
            // attribute is null, not an object, and is noted under its plain key.
            for (const auto &entry : value->object())
                historyKeys.append(key + u'.' + entry.first);
        } else {
            historyKeys.append(key);
        }
        values[recordKey] = std::move(*value);
    }
    // Must come before the history update, or a change that sends nothing would still use up a
    // version.
    if (values.empty())
        return std::nullopt;

    BaseSchema schema(object);
    // Passed as a callable, so the stored history is read from the object only when the cache asks
    // for it.
    const auto stored = [&schema] { return SyncEntryHistory{schema.syncTime_(), 0, schema.syncHistory()}; };
    const SyncEntryHistory entry = d->historyCache.update(uid, stored, [&](SyncEntryHistory &history) {
        // One step for the whole record, however many keys changed. From version 7 with "title"
        // and "date" changed, the record and both keys get 8, while untouched keys keep their
        // lower numbers; the conflict rule relies on this difference.
        history.version += 1;
        for (const QString &historyKey : std::as_const(historyKeys)) {
            history.history[historyKey] = ZqJsonValue(static_cast<long long>(history.version));
            SyncFieldConflict::recordWriter(history.history, historyKey, d->config.localClientId);
        }
    });

    ZqJsonValue::Object record = std::move(values);
    // Set after the attribute values, so these three keys win over an attribute that maps to the
    // same name.
    record[QStringLiteral("_id")] = uid;
    record[QStringLiteral("_v")] = ZqJsonValue(static_cast<long long>(entry.version));
    record[QStringLiteral("_type")] = kindOf(entityName);

    // The shared time of this event. The conflict notice later reads it as the moment of the local
    // edit and compares it with the date of the remote transaction.
    object->setPrimitiveValue(QStringLiteral("dateUpdated"), nowDate);
    // Holds the version, not a time, despite its name. A later deletion reads it back as its
    // starting version.
    object->setPrimitiveValue(QStringLiteral("syncTime_"), entry.version);
    // Kept on the object together with the version, so the next change continues from both; saving
    // one without the other would leave keys numbered against a different version.
    schema.setSyncHistory(entry.history);

    QStringList keys;
    // For the log only: it lists the names of the keys sent, without their values and without the
    // three keys that every record has.
    for (const auto &field : record) {
        if (field.first != QLatin1String("_id") && field.first != QLatin1String("_v")
            && field.first != QLatin1String("_type"))
            keys.append(field.first);
    }
    zqLogInfo(QStringLiteral("Changed object: ") + record[QStringLiteral("_type")].toString() + u' ' + uid
              + QStringLiteral(" keys: ") + keys.join(QStringLiteral(", ")));
    return record;
}
