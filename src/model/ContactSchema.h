// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "model/TagsJson.h"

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

    // Deletion cascade
    // Sets the flags, drops the contact's cached title and clears `contact` on every document naming it
    // (deleted and archived ones too; confirmed ones are left while revision safety is on). Restoring
    // clears them as well: the documents do not get the contact back.
    void setZqIsDeleted(bool deleted) override;

    QString category() const { return textValue(attributeKey<u"category">()); }

    void setCategory(const QString &value) { setAttribute(QStringLiteral("category"), toStoreValue(value)); }

    QString doctype() const { return textValue(attributeKey<u"doctype">()); }

    void setDoctype(const QString &value) { setAttribute(QStringLiteral("doctype"), toStoreValue(value)); }

    QString tagsJson() const { return textValue(attributeKey<u"tagsJson">()); }

    void setTagsJson(const QString &value) { setAttribute(QStringLiteral("tagsJson"), toStoreValue(value)); }

    // Tag set for the record: the tags of `tagsJson`, false members kept; empty when unreadable.
    ZqTagSet tagsFromJson() const { return zqTagSetFromJson(tagsJson()); }

    QString iban() const { return textValue(attributeKey<u"iban">()); }

    void setIban(const QString &value) { setAttribute(QStringLiteral("iban"), toStoreValue(value)); }

    QString vatId() const { return textValue(attributeKey<u"vatId">()); }

    void setVatId(const QString &value) { setAttribute(QStringLiteral("vatId"), toStoreValue(value)); }

    QString address() const { return textValue(attributeKey<u"address">()); }

    void setAddress(const QString &value) { setAttribute(QStringLiteral("address"), toStoreValue(value)); }

    QString country() const { return textValue(attributeKey<u"country">()); }

    void setCountry(const QString &value) { setAttribute(QStringLiteral("country"), toStoreValue(value)); }

    QString email() const { return textValue(attributeKey<u"email">()); }

    void setEmail(const QString &value) { setAttribute(QStringLiteral("email"), toStoreValue(value)); }

    QString phone() const { return textValue(attributeKey<u"phone">()); }

    void setPhone(const QString &value) { setAttribute(QStringLiteral("phone"), toStoreValue(value)); }

    QString website() const { return textValue(attributeKey<u"website">()); }

    void setWebsite(const QString &value) { setAttribute(QStringLiteral("website"), toStoreValue(value)); }

    qint16 dueDays() const { return int16Value(attributeKey<u"dueDays">()); }

    void setDueDays(qint16 value) { setAttribute(QStringLiteral("dueDays"), toStoreValue(value)); }
};
