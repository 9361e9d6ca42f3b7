// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/ZqJsonMembers.h"
#include "foundation/ZqJsonValue.h"
#include "platform/store/AttributeKey.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class ManagedObjectContext;
class ModelDescription;

// Typed view of one record of the library model: getters and setters by attribute name over the managed
// object, the flags every record shares and its JSON record. A view is cheap and owns nothing; it is used
// on the queue of the record's context, like the record itself. The record must be of the view's entity
// (or, for BaseSchema, of any entity).
class BaseSchema
{
public:
    static constexpr const char *entityName = "BaseSchema";

    explicit BaseSchema(ManagedObject *object)
        : m_object(object)
    {
    }

    virtual ~BaseSchema() = default;
    BaseSchema(const BaseSchema &) = default;
    BaseSchema &operator=(const BaseSchema &) = default;

    ManagedObject *object() const { return m_object; }

    static FetchRequest fetchRequest();

    // The values a new record starts with, written without notifications: a new uid (unless the insert
    // set one before the hook), the creation time, the epoch as the update time (only local changes of
    // synchronised fields move it), not deleted, not archived, an empty title, then the defaults of its
    // kind.
    static void applyInsertDefaults(ManagedObject &object);

    // Installs applyInsertDefaults() as the insert hook of the context (and of children made after it).
    static void installInsertDefaults(ManagedObjectContext &context);

    // Deleting also archives; undeleting also unarchives. Nil counts as false.
    bool zqIsDeleted() const;
    virtual void setZqIsDeleted(bool deleted);
    bool zqIsArchived() const;
    void setZqIsArchived(bool archived);

    // The entity's attribute names, computed once per entity and process.
    QSet<QString> zqSupportedKeys() const;

    // Writes by key for generic code (sync): an unknown key or a value equal to the stored one changes
    // nothing, so the record is neither dirtied nor reported.
    void zqSetValueChecked(const StoreValue &value, const QString &key);
    void zqSetPrimitiveValueChecked(const StoreValue &value, const AttributeKey &key);

    // The record's sync history, a JSON object kept as bytes; unreadable bytes read as an empty object
    // (with a warning). Writing it does not count as a change of the record; a history holding a value
    // JSON cannot carry (binary data, a non-finite number) is refused with a warning and the stored one
    // stays.
    ZqJsonValue::Object syncHistory() const;
    // Taken by value: a caller that has no more use for its history moves it in, uncopied.
    void setSyncHistory(ZqJsonValue::Object history);
    // The two halves of setSyncHistory(): the bytes for `history`, made without the record (on any
    // thread; none, with the warning, for a history refused), and their storing.
    static std::optional<QByteArray> syncHistoryBytes(const ZqJsonValue::Object &history);
    void setSyncHistoryBytes(const QByteArray &bytes);

    // The stored keys whose change changes the computed key (zqIsDeleted, zqIsArchived); empty for others.
    static QStringList keyPathsForValuesAffecting(const QString &key);
    // Declares the computed keys of every record class on the model (those every record has, then each
    // class's own), before the model is shared. Throws StoreError when the model lacks an entity.
    static void declareComputedKeys(ModelDescription &model);

    // The record as JSON for exchange with other subsystems; none when the record has no uid. A kind
    // without a record of its own (sources) yields an empty object.
    virtual std::optional<ZqJsonValue> toJsonRecord() const;

    QString uid() const { return textValue(attributeKey<u"uid">()); }

    void setUid(const QString &value) { setAttribute(QStringLiteral("uid"), toStoreValue(value)); }

    QString title() const { return textValue(attributeKey<u"title">()); }

    void setTitle(const QString &value) { setAttribute(QStringLiteral("title"), toStoreValue(value)); }

    QString name() const { return textValue(attributeKey<u"name">()); }

    void setName(const QString &value) { setAttribute(QStringLiteral("name"), toStoreValue(value)); }

    QString notes() const { return textValue(attributeKey<u"notes">()); }

    void setNotes(const QString &value) { setAttribute(QStringLiteral("notes"), toStoreValue(value)); }

    QString type() const { return textValue(attributeKey<u"type">()); }

    void setType(const QString &value) { setAttribute(QStringLiteral("type"), toStoreValue(value)); }

    QString via() const { return textValue(attributeKey<u"via">()); }

    void setVia(const QString &value) { setAttribute(QStringLiteral("via"), toStoreValue(value)); }

    QDateTime dateCreated() const { return dateValue(attributeKey<u"dateCreated">()); }

    void setDateCreated(const QDateTime &value)
    {
        setAttribute(QStringLiteral("dateCreated"), toStoreValue(value));
    }

    QDateTime dateUpdated() const { return dateValue(attributeKey<u"dateUpdated">()); }

    void setDateUpdated(const QDateTime &value)
    {
        setAttribute(QStringLiteral("dateUpdated"), toStoreValue(value));
    }

    std::optional<bool> deleted_() const { return optionalFlagValue(attributeKey<u"deleted_">()); }

    void setDeleted_(const std::optional<bool> &value)
    {
        setAttribute(QStringLiteral("deleted_"), toStoreValue(value));
    }

    std::optional<bool> archived() const { return optionalFlagValue(attributeKey<u"archived">()); }

    void setArchived(const std::optional<bool> &value)
    {
        setAttribute(QStringLiteral("archived"), toStoreValue(value));
    }

    QByteArray linksJson() const { return dataValue(attributeKey<u"linksJson">()); }

    void setLinksJson(const QByteArray &value)
    {
        setAttribute(QStringLiteral("linksJson"), toStoreValue(value));
    }

    qint64 syncTime_() const { return int64Value(attributeKey<u"syncTime_">()); }

    void setSyncTime_(qint64 value) { setAttribute(QStringLiteral("syncTime_"), toStoreValue(value)); }

    QByteArray syncHistory_() const { return dataValue(attributeKey<u"syncHistory_">()); }

    void setSyncHistory_(const QByteArray &value)
    {
        setAttribute(QStringLiteral("syncHistory_"), toStoreValue(value));
    }

protected:
    QString textValue(const AttributeKey &key) const;
    QDateTime dateValue(const AttributeKey &key) const;
    std::optional<bool> optionalFlagValue(const AttributeKey &key) const;
    bool flagValue(const AttributeKey &key) const;
    std::optional<Decimal> decimalValue(const AttributeKey &key) const;
    QByteArray dataValue(const AttributeKey &key) const;
    qint16 int16Value(const AttributeKey &key) const;
    qint64 int64Value(const AttributeKey &key) const;
    float float32Value(const AttributeKey &key) const;
    std::optional<qint64> numberValue(const AttributeKey &key) const;

    // Every typed setter writes through here; a write the record's class refuses (see refusesWrite) is
    // logged and leaves the stored value as it was.
    void setAttribute(const QString &key, const StoreValue &value);
    // Whether the record's own rules forbid changing the attribute now; no record kind refuses by default.
    virtual bool refusesWrite(const QString &key) const;

    static StoreValue toStoreValue(const QString &value);
    static StoreValue toStoreValue(const QDateTime &value);
    static StoreValue toStoreValue(const QByteArray &value);
    static StoreValue toStoreValue(const std::optional<Decimal> &value);
    static StoreValue toStoreValue(const std::optional<bool> &value);
    static StoreValue toStoreValue(const std::optional<qint64> &value);

    static StoreValue toStoreValue(bool value) { return StoreValue(value); }

    static StoreValue toStoreValue(qint16 value) { return StoreValue(static_cast<qint64>(value)); }

    static StoreValue toStoreValue(qint64 value) { return StoreValue(value); }

    static StoreValue toStoreValue(float value) { return StoreValue(static_cast<double>(value)); }

    // The eleven keys every kind's JSON record carries, with the given "_type"; none without a uid.
    std::optional<ZqJsonValue::Object> commonJsonRecord(const char *type) const;
    // The same keys added to `members`; false, adding nothing, without a uid.
    bool addCommonJsonMembers(const char *type, ZqJsonMembers &members) const;

    // JSON value forms of the record's attributes: empty attributes give null.
    ZqJsonValue jsonText(const AttributeKey &key) const;
    ZqJsonValue jsonOptionalFlag(const AttributeKey &key) const;
    ZqJsonValue jsonTimestamp(const AttributeKey &key) const;
    ZqJsonValue jsonDay(const AttributeKey &key) const;
    ZqJsonValue jsonAmount(const AttributeKey &key) const;
    ZqJsonValue jsonBytes(const AttributeKey &key) const;
    static ZqJsonValue jsonAmount(const std::optional<Decimal> &amount);

private:
    ManagedObject *m_object;
};
