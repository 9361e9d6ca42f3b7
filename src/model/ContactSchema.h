#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "ContactSchema"; the record stays owned by its context.
class ContactSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "ContactSchema";

    explicit ContactSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    QString category() const { return textValue(QStringLiteral("category")); }

    void setCategory(const QString &value) { setAttribute(QStringLiteral("category"), toStoreValue(value)); }

    QString doctype() const { return textValue(QStringLiteral("doctype")); }

    void setDoctype(const QString &value) { setAttribute(QStringLiteral("doctype"), toStoreValue(value)); }

    QString tagsJson() const { return textValue(QStringLiteral("tagsJson")); }

    void setTagsJson(const QString &value) { setAttribute(QStringLiteral("tagsJson"), toStoreValue(value)); }

    QString iban() const { return textValue(QStringLiteral("iban")); }

    void setIban(const QString &value) { setAttribute(QStringLiteral("iban"), toStoreValue(value)); }

    QString vatId() const { return textValue(QStringLiteral("vatId")); }

    void setVatId(const QString &value) { setAttribute(QStringLiteral("vatId"), toStoreValue(value)); }

    QString address() const { return textValue(QStringLiteral("address")); }

    void setAddress(const QString &value) { setAttribute(QStringLiteral("address"), toStoreValue(value)); }

    QString country() const { return textValue(QStringLiteral("country")); }

    void setCountry(const QString &value) { setAttribute(QStringLiteral("country"), toStoreValue(value)); }

    QString email() const { return textValue(QStringLiteral("email")); }

    void setEmail(const QString &value) { setAttribute(QStringLiteral("email"), toStoreValue(value)); }

    QString phone() const { return textValue(QStringLiteral("phone")); }

    void setPhone(const QString &value) { setAttribute(QStringLiteral("phone"), toStoreValue(value)); }

    QString website() const { return textValue(QStringLiteral("website")); }

    void setWebsite(const QString &value) { setAttribute(QStringLiteral("website"), toStoreValue(value)); }

    qint16 dueDays() const { return int16Value(QStringLiteral("dueDays")); }

    void setDueDays(qint16 value) { setAttribute(QStringLiteral("dueDays"), toStoreValue(value)); }
};
