// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZQStringMapper.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqLogger.h"
#include "library/DuplicateCache.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"
#include "platform/store/AttributeKey.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/StoreError.h"
#include "sync/SyncFieldConflict.h"
#include "sync/SyncSameNameMerge.h"
#include "sync/SyncStoreValueConversion.h"
#include "sync/SyncValueHelpers.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace
{

const QString documentEntity = QStringLiteral("DocumentSchema");
const QString settingsEntity = QStringLiteral("SettingsSchema");

// The record kinds a change may make; any other name (the abstract base among them) is refused.
bool isRecordKind(const QString &entityName)
{
    static const QSet<QString> kinds = {QStringLiteral("CategorySchema"),
                                        QStringLiteral("ContactSchema"),
                                        QStringLiteral("DocumentSchema"),
                                        QStringLiteral("DocumentTypeSchema"),
                                        QStringLiteral("LocalSchema"),
                                        QStringLiteral("SettingsSchema"),
                                        QStringLiteral("SourceSchema"),
                                        QStringLiteral("TagSchema")};
    return kinds.contains(entityName);
}

// The record's own bookkeeping: no change sets it.
bool isProtected(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("uid"),
                                       QStringLiteral("syncTime_"),
                                       QStringLiteral("syncHistory_")};
    return keys.contains(attribute);
}

bool isNeverApplied(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("busy"),
                                       QStringLiteral("source"),
                                       QStringLiteral("assetExtraction"),
                                       QStringLiteral("banks"),
                                       QStringLiteral("dateCreated"),
                                       QStringLiteral("dateUpdated")};
    return keys.contains(attribute);
}

bool isJsonObjectKey(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("tagsJson"),
                                       QStringLiteral("taxDetailsJson"),
                                       QStringLiteral("taxes"),
                                       QStringLiteral("taxValues"),
                                       QStringLiteral("sTaxRatesJson")};
    return keys.contains(attribute);
}

bool isNullIgnored(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("confirmed"),
                                       QStringLiteral("credit"),
                                       QStringLiteral("ocr"),
                                       QStringLiteral("star"),
                                       QStringLiteral("lExportCSV"),
                                       QStringLiteral("lExportDATEV"),
                                       QStringLiteral("lExportJSON"),
                                       QStringLiteral("lExportOriginal"),
                                       QStringLiteral("lExportPDF"),
                                       QStringLiteral("lExportPDFDuplex"),
                                       QStringLiteral("lExportPDFFormatted"),
                                       QStringLiteral("lExportSign"),
                                       QStringLiteral("lExportXLS"),
                                       QStringLiteral("lExportXLSGrouped"),
                                       QStringLiteral("lExportZIP"),
                                       QStringLiteral("lReportAttach"),
                                       QStringLiteral("lReportAttachFormatted"),
                                       QStringLiteral("lReportLandscape"),
                                       QStringLiteral("lReportSign"),
                                       QStringLiteral("lReportSum"),
                                       QStringLiteral("sDuplicateDetection"),
                                       QStringLiteral("sExchangeRate"),
                                       QStringLiteral("sFeatureClassification"),
                                       QStringLiteral("sFeatureCurrency"),
                                       QStringLiteral("sFeatureIdentifier")};
    return keys.contains(attribute);
}

bool isAmountKey(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("gross"),
                                       QStringLiteral("amount"),
                                       QStringLiteral("tax"),
                                       QStringLiteral("net"),
                                       QStringLiteral("price"),
                                       QStringLiteral("total"),
                                       QStringLiteral("discount"),
                                       QStringLiteral("taxAmount"),
                                       QStringLiteral("percent"),
                                       QStringLiteral("taxPercent"),
                                       QStringLiteral("exchangeRate")};
    return keys.contains(attribute);
}

bool isDayKey(const QString &attribute)
{
    static const QSet<QString> keys = {QStringLiteral("date"),
                                       QStringLiteral("paymentDate"),
                                       QStringLiteral("exchangeRateDate"),
                                       QStringLiteral("importGroupDate"),
                                       QStringLiteral("dueDate"),
                                       QStringLiteral("endDate"),
                                       QStringLiteral("startDate"),
                                       QStringLiteral("syncDate")};
    return keys.contains(attribute);
}

// The rules a record key follows, by its name alone: worked out once per name and thread, as a rebuild
// asks them for every key of every record. The attribute keeps its index, so that the record's value is
// read and set without looking the name up again.
struct KeyRules {
    explicit KeyRules(const QString &recordKey)
        : attribute(ZQStringMapper::mapFieldRead().internal(recordKey).value_or(recordKey))
        , bookkeeping(attribute.name().startsWith(u'_'))
        , protectedKey(isProtected(attribute.name()))
        , neverApplied(isNeverApplied(attribute.name()))
        , jsonObject(isJsonObjectKey(attribute.name()))
        , nullIgnored(isNullIgnored(attribute.name()))
        , amount(isAmountKey(attribute.name()))
        , day(isDayKey(attribute.name()))
    {
    }

    AttributeKey attribute; // the attribute the key names here
    bool bookkeeping;
    bool protectedKey;
    bool neverApplied;
    bool jsonObject;
    bool nullIgnored;
    bool amount;
    bool day;
};

// The rules of the name, kept for the thread's life; past the most remembered names (they come from other
// machines' files) the rest are worked out each time, into `unremembered`.
const KeyRules &keyRulesOf(const QString &recordKey, std::optional<KeyRules> &unremembered)
{
    constexpr std::size_t mostRemembered = 4096;
    // A node map: the rules stay where they are while more names come.
    thread_local std::unordered_map<QString, KeyRules> remembered;
    if (const auto found = remembered.find(recordKey); found != remembered.end())
        return found->second;
    if (remembered.size() >= mostRemembered)
        return unremembered.emplace(recordKey);
    return remembered.try_emplace(recordKey, recordKey).first->second;
}

std::optional<QString> textOf(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::text)
        return std::nullopt;
    return value.toText();
}

// An entry's Boolean as the tag and tax-value objects use it: true, or the number 1.
bool isTrue(const ZqJsonValue &value)
{
    if (value.isBool())
        return *value.toBool();
    return value.isNumber() && value.toInt64() == 1;
}

// The marks of the library's one-time steps (the clean-up of empty entries, the take-over of the older
// settings file): once a machine has done the step it stays done on every machine.
bool isOneTimeFlag(const QString &attribute)
{
    return attribute == QLatin1String("sDidFixEmptyEntries")
           || attribute == QLatin1String("sDidMigrateFromPlist");
}

// A shared settings line that a machine wrote when it made the record from the model's defaults because
// it had not read the library's settings yet (as earlier versions did): its values stand below every
// value a machine set, whatever version it carries.
bool isMadeFromDefaults(const ZqJsonValue::Object &change)
{
    const auto via = change.find(QStringLiteral("via"));
    return via != change.end() && via->second.isString()
           && via->second.toString() == QLatin1String("singleton");
}

// The amount of a number value, from its exact text.
std::optional<Decimal> amountOf(const ZqJsonValue &value)
{
    return value.isNumber() ? syncDecimalValue(value) : std::nullopt;
}

} // namespace

void ZqSyncManagerPrivate::applyKey(ManagedObject *object,
                                    const QString &uid,
                                    const QString &recordKey,
                                    const ZqJsonValue &value,
                                    SyncFieldConflict &rule,
                                    SyncTaxValueCache &taxValueCache,
                                    qint64 transactionTimestamp,
                                    const QString &remoteClientId)
{
    std::optional<KeyRules> unremembered;
    const KeyRules &rules = keyRulesOf(recordKey, unremembered);
    const QString &attribute = rules.attribute.name();
    const QString &kindName = object->entity().name();
    if (rules.bookkeeping)
        return;
    if (rules.protectedKey) {
        zqLogWarning(QStringLiteral("#sync #read Refused a change of ") + kindName + u'.' + attribute
                     + QStringLiteral(" for ") + uid);
        return;
    }
    if (rules.neverApplied)
        return;
    if (rules.jsonObject) {
        applyJsonObjectKey(object,
                           uid,
                           attribute,
                           value,
                           rule,
                           taxValueCache,
                           transactionTimestamp,
                           remoteClientId);
        return;
    }
    if (recordKey == QLatin1String("bank"))
        return;
    if (isOneTimeFlag(attribute)) {
        applyOneTimeFlag(object, uid, attribute, value, rule);
        return;
    }
    if (!rule.changeNewerAsHistory(attribute))
        return;
    if (attribute == QLatin1String("documents") || attribute == QLatin1String("document"))
        return;

    const int index = rules.attribute.indexIn(object->entity());
    const AttributeDescription *description =
        index < 0 ? nullptr : &object->entity().attributes()[static_cast<size_t>(index)];
    if (!description) {
        // A key of a newer model on the other machine, or a made-up one: nothing to set.
        if (!unknownKeysWarned.contains(kindName + u'.' + attribute)) {
            unknownKeysWarned.insert(kindName + u'.' + attribute);
            zqLogWarning(QStringLiteral("#sync #read No attribute ") + kindName + u'.' + attribute
                         + QStringLiteral(", the key is skipped"));
        }
        return;
    }
    std::optional<StoreValue> newValue;
    if (value.isNull() || value.isNil()) {
        if (rules.nullIgnored)
            return;
        newValue = isScalar(description->type) ? description->defaultValue : StoreValue();
    } else if (rules.amount) {
        // An amount keeps the digits of its text; a text that is no number clears it.
        std::optional<Decimal> amount;
        if (value.isNumber())
            amount = syncDecimalValue(value);
        else if (value.isString())
            amount = Decimal::fromString(value.stringView());
        else {
            zqLogWarning(QStringLiteral("Invalid amount: ") + value.description());
            return;
        }
        newValue = amount ? StoreValue(*amount) : StoreValue();
    } else if (rules.day) {
        if (!value.isNumber() || !value.toInt64()) {
            zqLogWarning(QStringLiteral("Invalid date: ") + value.description());
            return;
        }
        const std::optional<QDateTime> date = syncDateFromDayNumber(value);
        newValue = date ? StoreValue(*date) : StoreValue();
    } else {
        newValue = syncStoreValue(*description, value, object->record().value(index));
    }
    StoreValue checked;
    if (!newValue || !coerceForAttribute(*description, *newValue, checked)) {
        zqLogWarning(QStringLiteral("#sync #read Skipped ") + kindName + u'.' + attribute
                     + QStringLiteral(" for ") + uid + QStringLiteral(": the value does not fit its type"));
        return;
    }
    applyValue(object, uid, rules.attribute, checked);
}

void ZqSyncManagerPrivate::applyOneTimeFlag(ManagedObject *object,
                                            const QString &uid,
                                            const QString &attribute,
                                            const ZqJsonValue &value,
                                            SyncFieldConflict &rule)
{
    // A step done stays done: a change that says "not done" (a machine that had not read the settings
    // yet) is never applied, and one that says "done" is, whichever version wins the key.
    const StoreValue current = object->value(attribute);
    const bool doneHere = current.kind() == StoreValue::Kind::boolean   ? current.toBool()
                          : current.kind() == StoreValue::Kind::integer ? current.toInt64() != 0
                                                                        : false;
    if (!isTrue(value) || doneHere)
        return;
    rule.changeNewerAsHistory(attribute);
    applyValue(object, uid, attribute, StoreValue(true));
}

void ZqSyncManagerPrivate::adoptLibrarySettings(ManagedObject &object)
{
    // The marks of a record made here from defaults go once the library's settings reach it: the record is
    // then the library's, the same on every machine.
    const StoreValue via = object.value(QStringLiteral("via"));
    if (via.kind() != StoreValue::Kind::text || via.toText() != QLatin1String("singleton"))
        return;
    for (const QString &key : {QStringLiteral("title"), QStringLiteral("via")}) {
        if (const AttributeDescription *attribute = object.entity().attribute(key))
            object.setPrimitiveValue(key, attribute->defaultValue);
    }
}

void ZqSyncManagerPrivate::applyValue(ManagedObject *object,
                                      const QString &uid,
                                      const AttributeKey &key,
                                      const StoreValue &value)
{
    const QString &attribute = key.name();
    if (syncRound >= 2 && duplicates) {
        if (attribute == QLatin1String("asset") || attribute == QLatin1String("assetOriginal")) {
            duplicates->updateDuplicate(uid, textOf(value), textOf(object->value(key)));
        } else if (attribute == QLatin1String("deleted_") && object->entity().name() == documentEntity) {
            if (value.kind() == StoreValue::Kind::boolean && value.toBool()) {
                duplicates->removeDuplicates(uid);
            } else {
                duplicates->setDuplicate(textOf(object->value(QStringLiteral("asset"))), uid);
                duplicates->setDuplicate(textOf(object->value(QStringLiteral("assetOriginal"))), uid);
            }
        }
    }
    BaseSchema schema(object);
    try {
        if (freshBuild)
            schema.zqSetPrimitiveValueChecked(value, key);
        else
            schema.zqSetValueChecked(value, attribute);
    } catch (const StoreError &error) {
        zqLogWarning(QStringLiteral("#sync #read Could not set ") + object->entity().name() + u'.' + attribute
                     + QStringLiteral(": ") + error.message());
    }
}

void ZqSyncManagerPrivate::applyJsonObjectKey(ManagedObject *object,
                                              const QString &uid,
                                              const QString &attribute,
                                              const ZqJsonValue &value,
                                              SyncFieldConflict &rule,
                                              SyncTaxValueCache &taxValueCache,
                                              qint64 transactionTimestamp,
                                              const QString &remoteClientId)
{
    if (!value.isObject())
        return;
    const bool document = object->entity().name() == documentEntity;
    const bool taxValues = attribute == QLatin1String("taxValues");
    std::vector<std::pair<QString, ZqJsonValue>> kept;
    ZqJsonValue::Object waiting;
    for (const auto &[entryKey, entryValue] : value.object()) {
        // A tax value of a later pass: the entry waits for it, its version not yet taken.
        if (taxValues && document && !taxValueCache.count(entryKey)) {
            waiting[entryKey] = entryValue;
            continue;
        }
        if (rule.changeNewerAsHistory(attribute + u'.' + entryKey))
            kept.emplace_back(entryKey, entryValue);
    }
    for (const auto &[taxValueUid, entryValue] : waiting) {
        PendingChangeData pending;
        pending.uid = uid;
        pending.change = {{QStringLiteral("_id"), uid},
                          {QStringLiteral("_v"), ZqJsonValue(static_cast<long long>(rule.vtRemote()))},
                          {QStringLiteral("taxValues"), ZqJsonValue::Object{{taxValueUid, entryValue}}}};
        pending.vtRemote = rule.vtRemote();
        pending.transactionTimestamp = transactionTimestamp;
        pending.remoteClientId = remoteClientId;
        deferredTaxValueChanges.emplace_back(taxValueUid, std::move(pending));
    }

    if (attribute == QLatin1String("sTaxRatesJson")) {
        if (object->entity().name() != settingsEntity)
            return;
        SettingsSchema settings(object);
        TaxRates rates = settings.zqTaxRates();
        for (const auto &[entryKey, entryValue] : kept) {
            const ZqJsonValue *rate = entryValue.find(QStringLiteral("rate"));
            const std::optional<double> number = rate && rate->isNumber() ? rate->toDouble() : std::nullopt;
            if (number && std::isfinite(*number))
                rates.insert_or_assign(zqTaxRateKey(*number), TaxRate(*number));
            else
                rates.erase(entryKey);
        }
        settings.setZqTaxRates(rates);
        return;
    }
    if (!document)
        return;
    DocumentSchema schema(object);
    if (attribute == QLatin1String("tagsJson") && value.object().empty()
        && object->value(attribute).isNull()) {
        // The writer's new record held an empty set, which is not no set: both machines keep the same text.
        schema.setTagsJson(zqJSONString(ZqJsonValue(ZqJsonValue::Object()), false));
        return;
    }
    for (const auto &[entryKey, entryValue] : kept) {
        if (attribute == QLatin1String("tagsJson")) {
            SyncTagSet tags = decodeJSONObjectString(textOf(object->value(QStringLiteral("tagsJson"))));
            if (isTrue(entryValue))
                tags[entryKey] = true;
            else
                tags.erase(entryKey);
            ZqJsonValue::Object json;
            for (const auto &[tag, flag] : tags)
                json.emplace(tag, ZqJsonValue(flag));
            schema.setTagsJson(zqJSONString(ZqJsonValue(std::move(json)), false));
        } else if (taxValues) {
            const auto found = taxValueCache.find(entryKey);
            if (found == taxValueCache.end())
                continue;
            schema.zqSetTaxDetailWithPercent(found->second.percent(),
                                             isTrue(entryValue) ? std::optional(found->second.amount())
                                                                : std::nullopt);
        } else {
            const std::optional<Decimal> percent = Decimal::fromString(entryKey);
            if (!percent)
                continue;
            schema.zqSetTaxDetailWithPercent(percent->toDouble(), amountOf(entryValue));
        }
    }
}

void ZqSyncManagerPrivate::writeWaitingHistories(ManagedObjectContext &moc)
{
    struct Waiting {
        ManagedObject *object;
        QString uid;
        std::optional<QByteArray> bytes;
    };

    std::vector<Waiting> waiting;
    waiting.reserve(historiesToWrite.size());
    for (auto &[object, uid] : historiesToWrite)
        waiting.push_back({object, std::move(uid), std::nullopt});
    historiesToWrite.clear();
    historiesWait = false;
    // Each record once, with the history the cache holds for it now, the one its last change left.
    std::sort(waiting.begin(), waiting.end(), [](const Waiting &a, const Waiting &b) {
        return std::less<>()(a.object, b.object);
    });
    waiting.erase(std::unique(waiting.begin(),
                              waiting.end(),
                              [](const Waiting &a, const Waiting &b) { return a.object == b.object; }),
                  waiting.end());
    // On threads of its own rather than a QtConcurrent map, whose engine orders its threads by atomics the
    // thread sanitizer cannot see, so that a race in the reading here would drown in its reports.
    historyCache.read([&](const QHash<QString, SyncEntryHistory> &histories) {
        std::atomic<std::size_t> next = 0;
        const auto write = [&] {
            for (std::size_t i = next++; i < waiting.size(); i = next++)
                if (const auto found = histories.constFind(waiting[i].uid); found != histories.constEnd())
                    waiting[i].bytes = BaseSchema::syncHistoryBytes(found->history);
        };
        const std::size_t helpers =
            std::min<std::size_t>(std::max(std::thread::hardware_concurrency(), 1U) - 1, waiting.size() / 64);
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (std::size_t h = 0; h < helpers; ++h)
            threads.emplace_back(write);
        write();
    });
    moc.performAndWait([&] {
        for (const Waiting &record : waiting)
            if (record.bytes)
                BaseSchema(record.object).setSyncHistoryBytes(*record.bytes);
    });
}

bool ZqSyncManager::applySingleChange(const ZqJsonValue::Object &change,
                                      const QString &uid,
                                      qint64 vtRemote,
                                      qint64 transactionTimestamp,
                                      const QString &remoteClientId,
                                      ManagedObjectContext &moc,
                                      SyncTaxValueCache &taxValueCache,
                                      QSet<QString> &affectedKeys)
{
    // No conflict lines when a change is applied once more over a local edit.
    const bool fresh = d->freshBuild || d->reapplying;
    const auto typeField = change.find(QStringLiteral("_type"));
    const std::optional<QString> type = typeField != change.end() && typeField->second.isString()
                                            ? std::optional<QString>(typeField->second.toString())
                                            : std::nullopt;
    if (type == QLatin1String("taxValue")) {
        const ZqJsonValue percent =
            change.count(QStringLiteral("percent")) ? change.at(QStringLiteral("percent")) : ZqJsonValue();
        const ZqJsonValue amount =
            change.count(QStringLiteral("amount")) ? change.at(QStringLiteral("amount")) : ZqJsonValue();
        const std::optional<double> rate = percent.isNumber() ? percent.toDouble() : std::nullopt;
        const std::optional<Decimal> value = amountOf(amount);
        if (rate && std::isfinite(*rate) && value)
            taxValueCache.insert_or_assign(uid, TaxDetail(*rate, *value));
        return false;
    }
    if (type == QLatin1String("bank"))
        return false;

    bool result = false;
    moc.performAndWait([&] {
        ManagedObject *object = cachedEntity(uid, moc);
        bool made = false; // the change makes the record here
        QString kindName;
        if (type) {
            kindName = ZQStringMapper::mapKind().internal(*type).value_or(*type);
            if (!object) {
                if (!isRecordKind(kindName) || !moc.model().entity(kindName)) {
                    zqLogWarning(QStringLiteral("Could not create object for ") + kindName
                                 + QStringLiteral(" uid ") + uid);
                    return;
                }
                if (uidExistsInDatabase(uid, moc))
                    object = zqGetRecordObjectIncludingDeleted(&moc,
                                                               QString::fromLatin1(BaseSchema::entityName),
                                                               uid);
                if (object) {
                    zqLogWarning(QStringLiteral("#sync #read Object already exists for ") + kindName
                                 + QStringLiteral(" uid ") + uid + QStringLiteral(", reusing it"));
                } else {
                    object = moc.insertObject(kindName, [&](ManagedObject &inserted) {
                        inserted.setPrimitiveValue(attributeKey<u"uid">(), uid);
                    });
                    made = true;
                }
                cacheEntity(uid, object);
            }
        } else if (!object) {
            zqLogWarning(QStringLiteral("Could not create object for unknown uid ") + uid);
            return;
        }
        const EntityDescription &entity = object->entity();
        kindName = entity.name();
        d->appliedKind = kindName;
        BaseSchema schema(object);

        // Made once: the zone is looked up by its name each time it is made, for every change of a rebuild.
        static const QTimeZone utc = QTimeZone::utc();
        const QDateTime transactionDate = QDateTime::fromSecsSinceEpoch(transactionTimestamp, utc);
        // What the change may replace of this machine's own edits, to say so when it does.
        using LocalValuesBefore = ZqSyncManagerPrivate::LocalValuesBefore;
        const LocalValuesBefore before = fresh ? LocalValuesBefore() : LocalValuesBefore::of(*object, change);
        // A rebuild writes the records' histories once it has applied every change (they are read from
        // the cache until then); otherwise the history's bytes are made while the cache holds it, uncopied.
        const bool historyLater = d->historiesWait && !d->reapplying;
        qint64 storedVersion = 0;
        std::optional<QByteArray> historyBytes;
        std::vector<SyncFieldConflict::Replaced> replaced;
        const auto storedHistory = [&schema] {
            return SyncEntryHistory{schema.syncTime_(), 0, schema.syncHistory()};
        };
        d->historyCache.modify(uid, storedHistory, [&](SyncEntryHistory &working) {
            if (!fresh)
                zqLogInfo(QStringLiteral("#sync #read 🔍 Applying change ") + kindName + u' ' + uid
                          + QStringLiteral(" at time ") + QString::number(vtRemote)
                          + QStringLiteral(" for history ")
                          + zqJSONString(ZqJsonValue(working.history), false));
            // Defaults written as a change count below every version a machine sets.
            const qint64 version =
                kindName == settingsEntity && isMadeFromDefaults(change) ? qint64(-1) : vtRemote;
            SyncFieldConflict rule(working.history,
                                   affectedKeys,
                                   change,
                                   version,
                                   kindName,
                                   uid,
                                   remoteClientId,
                                   d->config.localClientId,
                                   fresh);
            for (const auto &[recordKey, value] : change)
                d->applyKey(object,
                            uid,
                            recordKey,
                            value,
                            rule,
                            taxValueCache,
                            transactionTimestamp,
                            remoteClientId);
            working.version = std::max(working.version, version);
            replaced = rule.replacedLocalValues();
            d->changeReachedRecord = !replaced.empty() || rule.someKeyLost();
            storedVersion = working.version;
            if (!historyLater)
                historyBytes = BaseSchema::syncHistoryBytes(working.history);
        });
        // Told once the history is let go: naming the other machine reads the store, which may wait for
        // the main thread, and the main thread's change capture waits for the history meanwhile.
        if (!fresh)
            d->reportReplacedLocalValues(*object, replaced, before, transactionDate, remoteClientId, moc);

        // Dates: the earliest and the latest transaction that reached the record (a record made here has
        // this machine's time of making until then, which a clock behind the writer's puts earlier).
        zqLowerCreationTime(*object, made, transactionDate);
        const StoreValue updated = object->value(attributeKey<u"dateUpdated">());
        if (updated.kind() != StoreValue::Kind::date || updated.toDate() < transactionDate)
            object->setPrimitiveValue(attributeKey<u"dateUpdated">(), transactionDate);

        if (kindName == settingsEntity && !isMadeFromDefaults(change))
            d->adoptLibrarySettings(*object);
        if (historyLater)
            d->historiesToWrite.push_back({object, uid});
        else if (historyBytes)
            schema.setSyncHistoryBytes(*historyBytes);
        object->setPrimitiveValue(attributeKey<u"syncTime_">(), storedVersion);
        result = !affectedKeys.isEmpty();
    });
    return result;
}
