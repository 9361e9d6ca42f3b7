// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/BaseSchema.h"

#include "foundation/ZqCalendar.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/SettingsSchema.h"
#include "model/ZqDevice.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"

#include <QHash>
#include <QMutex>

#include <cmath>
#include <utility>

namespace
{

// Turns a stored record's attributes into typed values, values back into attributes, and
// attributes into JSON members. Reads go through the typed readers (textValue(),
// optionalFlagValue(), numberValue() and the like), and the JSON helpers build on those. Typed
// setters go through toStoreValue() and setAttribute(), while insert defaults and sync history use
// primitive writes that bypass setAttribute(). Sync history is checked in full before it becomes
// bytes, so a refused one never reaches the record. The state shared between views is the cache of
// attribute names, guarded by its own lock.
void setFlags(ManagedObject &object, std::initializer_list<const char *> keys, bool value)
{
    for (const char *key : keys)
        object.setPrimitiveValue(QString::fromLatin1(key), StoreValue(value));
}

// Takes pointers because an initializer list copies its elements: the writes then use the shared
// attributeKey objects themselves, not copies of them.
void setFlags(ManagedObject &object, std::initializer_list<const AttributeKey *> keys, bool value)
{
    for (const AttributeKey *key : keys)
        object.setPrimitiveValue(*key, StoreValue(value));
}

// Declared ahead because the two checks call each other: an object's members are checked as
// values, and a value may itself be an object.
std::optional<QString> notJsonMembers(const ZqJsonValue::Object &object);

// Why the value cannot be stored as JSON text: the writer would turn binary data into Base64 text and a
// non-finite number into null, and the sync engine would then read a history it never wrote.
std::optional<QString> notJsonContent(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::binary:
        return QStringLiteral("binary data is not a JSON value");
    case ZqJsonValue::Kind::real:
        // The dereference relies on the kind just tested: a value of kind real has a double to
        // give.
        if (!std::isfinite(*value.toDouble()))
            return QStringLiteral("the number %1 is not a JSON value").arg(value.description());
        return std::nullopt;
    case ZqJsonValue::Kind::array:
        for (const ZqJsonValue &element : value.array()) {
            // The first problem ends the walk. An array adds no position to the message, so only
            // the keys of the enclosing objects tell where the value is.
            if (auto problem = notJsonContent(element))
                return problem;
        }
        return std::nullopt;
    case ZqJsonValue::Kind::object:
        return notJsonMembers(value.object());
    // The kinds not named above hold no other values and have a JSON form of their own.
    default:
        return std::nullopt;
    }
}

// Each level puts its key before the message from below, so {"a": {"b": NaN}} is reported as "a":
// "b": followed by the complaint about the number.
std::optional<QString> notJsonMembers(const ZqJsonValue::Object &object)
{
    for (const auto &[key, member] : object) {
        // Both texts go into a single arg() call, which fills the places in one pass: a key that
        // itself contains "%2" is left as it is. Two chained calls would replace inside the key.
        if (auto problem = notJsonContent(member))
            return QStringLiteral("\"%1\": %2").arg(key, *problem);
    }
    return std::nullopt;
}

} // namespace

// Static, so it is chosen by the class named in the call: a record class that declares no
// fetchRequest() of its own would get this one, for the BaseSchema entity.
FetchRequest BaseSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

void BaseSchema::applyInsertDefaults(ManagedObject &object)
{
    // A uid set before the hook (a record another machine made, with its uid) stays: a new one costs
    // system random bytes for nothing.
    // By keys that keep their index: a rebuild makes every record of the library here.
    const StoreValue preset = object.value(attributeKey<u"uid">());
    // Only the uid is looked at before it is written. Whatever the insert set earlier for the
    // other keys written here is replaced, so such values must be set after the hook has run.
    if (preset.kind() != StoreValue::Kind::text || preset.toText().isEmpty())
        object.setPrimitiveValue(attributeKey<u"uid">(), StoreValue(zqNewUID()));
    object.setPrimitiveValue(attributeKey<u"dateCreated">(), StoreValue(QDateTime::currentDateTimeUtc()));
    // The epoch is a valid date, so jsonTimestamp() gives 0 for a record never updated, and not
    // null.
    object.setPrimitiveValue(attributeKey<u"dateUpdated">(),
                             StoreValue(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
    object.setPrimitiveValue(attributeKey<u"deleted_">(), StoreValue(false));
    object.setPrimitiveValue(attributeKey<u"archived">(), StoreValue(false));
    object.setPrimitiveValue(attributeKey<u"title">(), StoreValue(QStringLiteral("")));

    // The entity's name decides the extra defaults, since the hook gets a plain ManagedObject and
    // no view class. An entity not named below keeps just the common values.
    const QString &entity = object.entity().name();
    if (entity == u"DocumentSchema") {
        setFlags(object,
                 {&attributeKey<u"confirmed">(),
                  &attributeKey<u"credit">(),
                  &attributeKey<u"ocr">(),
                  &attributeKey<u"star">()},
                 false);
    } else if (entity == u"LocalSchema") {
        setFlags(object,
                 {"lExportCSV",
                  "lExportDATEV",
                  "lExportJSON",
                  "lExportOriginal",
                  "lExportPDF",
                  "lExportPDFDuplex",
                  "lExportPDFFormatted",
                  "lExportSign",
                  "lExportXLS",
                  "lExportXLSGrouped",
                  "lExportZIP",
                  "lReportAttach",
                  "lReportAttachFormatted",
                  "lReportLandscape",
                  "lReportSign",
                  "lReportSum"},
                 false);
    } else if (entity == u"SettingsSchema") {
        // These start switched on. They need writing because an unset flag is nil, which
        // flagValue() reads as false.
        setFlags(object,
                 {"sDuplicateDetection", "sExchangeRate", "sFeatureClassification", "sFeatureCurrency"},
                 true);
        setFlags(object, {"sFeatureIdentifier"}, false);
    } else if (entity == u"SourceSchema") {
        // Ties a source record to the device that creates it.
        object.setPrimitiveValue(QStringLiteral("did"), StoreValue(zqCurrentDeviceId()));
    }
}

void BaseSchema::installInsertDefaults(ManagedObjectContext &context)
{
    context.setInsertHook(&BaseSchema::applyInsertDefaults);
}

bool BaseSchema::zqIsDeleted() const
{
    return optionalFlagValue(attributeKey<u"deleted_">()).value_or(false);
}

// Two separate writes, each put to refusesWrite() under its own key. "archived" goes first, so it
// already holds its new value when "deleted_" changes.
void BaseSchema::setZqIsDeleted(bool deleted)
{
    setAttribute(QStringLiteral("archived"), StoreValue(deleted));
    setAttribute(QStringLiteral("deleted_"), StoreValue(deleted));
}

bool BaseSchema::zqIsArchived() const
{
    return optionalFlagValue(attributeKey<u"archived">()).value_or(false);
}

// Leaves "deleted_" alone: unarchiving a deleted record does not undelete it.
void BaseSchema::setZqIsArchived(bool archived)
{
    setAttribute(QStringLiteral("archived"), StoreValue(archived));
}

QSet<QString> BaseSchema::zqSupportedKeys() const
{
    static QMutex lock;
    static QHash<QString, QSet<QString>> cache;
    const EntityDescription &entity = m_object->entity();
    // Held from the lookup to the insert, so two threads asking for the same entity first cannot
    // change the hash at once or build the set twice.
    const QMutexLocker locker(&lock);
    auto found = cache.constFind(entity.name());
    // Returned by value while the lock is still held. A reference into the hash could dangle once
    // a later insert makes it grow.
    if (found != cache.constEnd())
        return *found;
    QSet<QString> keys;
    for (const AttributeDescription &attribute : entity.attributes())
        keys.insert(attribute.name);
    // Keyed by name alone, so entities of the same name must have the same attributes for as long
    // as the process runs.
    cache.insert(entity.name(), keys);
    return keys;
}

// Writes to the record directly and not through setAttribute(), so refusesWrite() is not asked: a
// rule a record class sets there does not hold for values written by key here.
void BaseSchema::zqSetValueChecked(const StoreValue &value, const QString &key)
{
    // An unknown key comes from a record of a newer model on another machine; it is skipped silently
    // (the developer channel writes nothing in shipped builds).
    if (m_object->entity().attributeIndex(key) < 0)
        return;
    if (m_object->value(key) == value)
        return;
    // Reached only for a known key whose value differs. Without the comparison above, setting a
    // title to the text it already has would still go through the notifying write.
    m_object->setValue(key, value);
}

// Does not compare with the stored value as zqSetValueChecked() does: each known key is written,
// by the primitive call.
void BaseSchema::zqSetPrimitiveValueChecked(const StoreValue &value, const AttributeKey &key)
{
    // The entity's own lookup, once (a key that keeps its index compares its name only): the set of
    // supported keys is made under a lock, and a rebuild sets every key of every record here.
    if (key.indexIn(m_object->entity()) < 0)
        return;
    m_object->setPrimitiveValue(key, value);
}

ZqJsonValue::Object BaseSchema::syncHistory() const
{
    const QByteArray bytes = dataValue(attributeKey<u"syncHistory_">());
    // Null means the attribute holds no data, the normal state of a record without history, so no
    // warning is written. Bytes that are present go to the parser.
    if (bytes.isNull())
        return {};
    ZqJsonParser::Error error;
    const std::optional<ZqJsonValue> parsed =
        ZqJsonParser::parse(bytes, ZqJsonParser::Syntax::strict, &error);
    if (!parsed) {
        zqLogWarning(QStringLiteral("#sync Error syncHistory.get: %1 at byte %2")
                         .arg(error.message)
                         .arg(error.offset));
        return {};
    }
    // Valid JSON may still be an array or a plain value; object() is asked for only once the kind
    // is known.
    if (!parsed->isObject()) {
        zqLogWarning(QStringLiteral("#sync syncHistory.get: expected [String: Any], got ")
                     + parsed->description());
        return {};
    }
    return parsed->object();
}

void BaseSchema::setSyncHistory(ZqJsonValue::Object history)
{
    // A refused history gives no bytes, so the write is skipped and the stored history stays.
    if (const std::optional<QByteArray> bytes = syncHistoryBytes(history))
        setSyncHistoryBytes(*bytes);
}

std::optional<QByteArray> BaseSchema::syncHistoryBytes(const ZqJsonValue::Object &history)
{
    // The whole history is checked before any text is made, since the writer would not fail on
    // such values but change them.
    if (const std::optional<QString> problem = notJsonMembers(history)) {
        zqLogWarning(QStringLiteral("#sync Error syncHistory.set: ") + *problem);
        return std::nullopt;
    }
    return zqJSONObjectStringUtf8(history, false);
}

void BaseSchema::setSyncHistoryBytes(const QByteArray &bytes)
{
    // A primitive write, unlike setSyncHistory_(), which goes through setAttribute() and so
    // through the notifying setValue().
    m_object->setPrimitiveValue(attributeKey<u"syncHistory_">(), StoreValue(bytes));
}

// Names what the getters above read. If a getter came to depend on another attribute, that
// attribute would have to be listed here too, or a change of it would not count as a change of the
// computed key.
QStringList BaseSchema::keyPathsForValuesAffecting(const QString &key)
{
    if (key == u"zqIsDeleted")
        return {QStringLiteral("deleted_")};
    if (key == u"zqIsArchived")
        return {QStringLiteral("archived")};
    return {};
}

void BaseSchema::declareComputedKeys(ModelDescription &model)
{
    // Every name in these lists must also be known to the keyPathsForValuesAffecting() it is
    // passed to. This class's version answers an unknown name with an empty list, and the key
    // would be declared as depending on nothing.
    for (const char *key : {"zqIsDeleted", "zqIsArchived"}) {
        const QString name = QString::fromLatin1(key);
        model.addComputedKey(QString::fromLatin1(entityName), name, keyPathsForValuesAffecting(name));
    }
    DocumentSchema::declareComputedKeys(model);
    for (const char *key :
         {"zqTaxRatesList", "zqJournal", "zqFinancialYearDay", "zqFinancialYearMonth", "zqFeaturePages"}) {
        const QString name = QString::fromLatin1(key);
        model.addComputedKey(QString::fromLatin1(SettingsSchema::entityName),
                             name,
                             SettingsSchema::keyPathsForValuesAffecting(name));
    }
    for (const char *key : {"zqReportColumns", "zqExportColumns"}) {
        const QString name = QString::fromLatin1(key);
        model.addComputedKey(QString::fromLatin1(LocalSchema::entityName),
                             name,
                             LocalSchema::keyPathsForValuesAffecting(name));
    }
}

// The default for kinds without a record of their own. It looks at no uid, so it gives an object
// even where commonJsonRecord() would give none.
std::optional<ZqJsonValue> BaseSchema::toJsonRecord() const
{
    return ZqJsonValue(ZqJsonValue::Object{});
}

QString BaseSchema::textValue(const AttributeKey &key) const
{
    return m_object->text(key);
}

QDateTime BaseSchema::dateValue(const AttributeKey &key) const
{
    return m_object->date(key);
}

// Keeps "not set" apart from false. Integers are accepted as flags, with any number but 0 as true;
// other kinds read as not set.
std::optional<bool> BaseSchema::optionalFlagValue(const AttributeKey &key) const
{
    const StoreValue value = m_object->value(key);
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return value.toBool();
    case StoreValue::Kind::integer:
        return value.toInt64() != 0;
    default:
        return std::nullopt;
    }
}

bool BaseSchema::flagValue(const AttributeKey &key) const
{
    return optionalFlagValue(key).value_or(false);
}

std::optional<Decimal> BaseSchema::decimalValue(const AttributeKey &key) const
{
    return m_object->decimal(key);
}

// Null for a value of another kind as well as for none, which lets callers test with isNull()
// alone.
QByteArray BaseSchema::dataValue(const AttributeKey &key) const
{
    const StoreValue value = m_object->value(key);
    return value.kind() == StoreValue::Kind::data ? value.toData() : QByteArray();
}

// The stored number must fit 16 bits, from -32768 to 32767, for the value to come back unchanged.
qint16 BaseSchema::int16Value(const AttributeKey &key) const
{
    return static_cast<qint16>(int64Value(key));
}

// Nil and a stored 0 both read as 0; numberValue() is the one to call where the difference
// matters.
qint64 BaseSchema::int64Value(const AttributeKey &key) const
{
    return numberValue(key).value_or(0);
}

// Takes reals and integers, but a boolean reads as 0 here, while numberValue() makes 1 of true.
float BaseSchema::float32Value(const AttributeKey &key) const
{
    const StoreValue value = m_object->value(key);
    if (value.kind() == StoreValue::Kind::real)
        return static_cast<float>(value.toDouble());
    if (value.kind() == StoreValue::Kind::integer)
        return static_cast<float>(value.toInt64());
    return 0.0F;
}

// Reals are not rounded: a stored 2.0 of kind real gives none, and int64Value() then gives 0.
std::optional<qint64> BaseSchema::numberValue(const AttributeKey &key) const
{
    const StoreValue value = m_object->value(key);
    switch (value.kind()) {
    case StoreValue::Kind::integer:
        return value.toInt64();
    case StoreValue::Kind::boolean:
        return value.toBool() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

// The only place that asks refusesWrite(). It notifies through setValue() even when the value
// equals the stored one, which zqSetValueChecked() avoids.
void BaseSchema::setAttribute(const QString &key, const StoreValue &value)
{
    if (refusesWrite(key))
        return;
    m_object->setValue(key, value);
}

// An override is asked before each typed write and sees the record as it still is, so it can
// decide by the stored values.
bool BaseSchema::refusesWrite(const QString &) const
{
    return false;
}

// A null string clears the attribute, while an empty one that is not null is stored as text.
// jsonText() makes the same distinction on the way out.
StoreValue BaseSchema::toStoreValue(const QString &value)
{
    return value.isNull() ? StoreValue() : StoreValue(value);
}

// An invalid date clears the attribute, the counterpart of the isValid() tests in jsonTimestamp()
// and jsonDay().
StoreValue BaseSchema::toStoreValue(const QDateTime &value)
{
    return value.isValid() ? StoreValue(value) : StoreValue();
}

StoreValue BaseSchema::toStoreValue(const QByteArray &value)
{
    return value.isNull() ? StoreValue() : StoreValue(value);
}

StoreValue BaseSchema::toStoreValue(const std::optional<Decimal> &value)
{
    return value ? StoreValue(*value) : StoreValue();
}

// Only an absent value clears the attribute; a present false is stored, and so is a present 0 in
// the overload below.
StoreValue BaseSchema::toStoreValue(const std::optional<bool> &value)
{
    return value ? StoreValue(*value) : StoreValue();
}

StoreValue BaseSchema::toStoreValue(const std::optional<qint64> &value)
{
    return value ? StoreValue(*value) : StoreValue();
}

std::optional<ZqJsonValue::Object> BaseSchema::commonJsonRecord(const char *type) const
{
    ZqJsonObjectMembers record;
    if (!addCommonJsonMembers(type, record))
        return std::nullopt;
    return record.take();
}

// The uid is tested before the first add, so a false result leaves the caller's members untouched.
bool BaseSchema::addCommonJsonMembers(const char *type, ZqJsonMembers &members) const
{
    const QString uid = textValue(attributeKey<u"uid">());
    if (uid.isEmpty()) {
        zqLogWarning(QStringLiteral("#model toJsonRecord: uid is nil for ") + m_object->entity().name() + u' '
                     + m_object->objectID().description());
        return false;
    }
    // Flags go out in three states: one never set becomes null and not false, unlike what
    // zqIsDeleted() reports.
    members.add(QStringLiteral("_deleted"), jsonOptionalFlag(attributeKey<u"deleted_">()));
    members.add(QStringLiteral("_id"), ZqJsonValue(uid));
    members.add(QStringLiteral("_type"), ZqJsonValue(type));
    members.add(QStringLiteral("created"), jsonTimestamp(attributeKey<u"dateCreated">()));
    // The stored "archived" flag travels under the name "hide"; readers of the record must look
    // for that key.
    members.add(QStringLiteral("hide"), jsonOptionalFlag(attributeKey<u"archived">()));
    members.add(QStringLiteral("links"), jsonBytes(attributeKey<u"linksJson">()));
    members.add(QStringLiteral("name"), jsonText(attributeKey<u"name">()));
    members.add(QStringLiteral("notes"), jsonText(attributeKey<u"notes">()));
    members.add(QStringLiteral("title"), jsonText(attributeKey<u"title">()));
    members.add(QStringLiteral("updated"), jsonTimestamp(attributeKey<u"dateUpdated">()));
    members.add(QStringLiteral("via"), jsonText(attributeKey<u"via">()));
    return true;
}

ZqJsonValue BaseSchema::jsonText(const AttributeKey &key) const
{
    const QString text = textValue(key);
    return text.isNull() ? ZqJsonValue::null() : ZqJsonValue(text);
}

ZqJsonValue BaseSchema::jsonOptionalFlag(const AttributeKey &key) const
{
    const std::optional<bool> flag = optionalFlagValue(key);
    return flag ? ZqJsonValue(*flag) : ZqJsonValue::null();
}

// Seconds since the epoch with milliseconds as the fraction: 1500 ms becomes 1.5. Dividing by
// 1000.0 and not by an integer keeps that fraction.
ZqJsonValue BaseSchema::jsonTimestamp(const AttributeKey &key) const
{
    const QDateTime date = dateValue(key);
    return date.isValid() ? ZqJsonValue(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0)
                          : ZqJsonValue::null();
}

// For dates that stand for a day: goes out as the integer zqDateInt() gives, where jsonTimestamp()
// gives seconds.
ZqJsonValue BaseSchema::jsonDay(const AttributeKey &key) const
{
    const QDateTime date = dateValue(key);
    return date.isValid() ? ZqJsonValue(static_cast<long long>(zqDateInt(date))) : ZqJsonValue::null();
}

ZqJsonValue BaseSchema::jsonAmount(const AttributeKey &key) const
{
    return jsonAmount(decimalValue(key));
}

ZqJsonValue BaseSchema::jsonAmount(const std::optional<Decimal> &amount)
{
    // Number text, not a double: an amount such as 19.99 must arrive exactly as stored.
    if (!amount)
        return ZqJsonValue::null();
    // Text that is not accepted as a number gives null, so an amount never goes out as a string.
    return ZqJsonValue::fromNumberText(amount->toString()).value_or(ZqJsonValue::null());
}

// Gives a value of the binary kind, which notJsonContent() refuses: a record holding one cannot be
// put into a sync history as it is.
ZqJsonValue BaseSchema::jsonBytes(const AttributeKey &key) const
{
    const QByteArray bytes = dataValue(key);
    return bytes.isNull() ? ZqJsonValue::null() : ZqJsonValue::fromBinary(bytes);
}
