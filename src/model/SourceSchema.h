// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "SourceSchema"; the record stays owned by its context.
class SourceSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "SourceSchema";

    explicit SourceSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    QString did() const { return textValue(attributeKey<u"did">()); }

    // The key is spelled separately in getter and setter; both must match, or a write lands in
    // another attribute than the one read back.
    void setDid(const QString &value) { setAttribute(QStringLiteral("did"), toStoreValue(value)); }

    QString folderPath() const { return textValue(attributeKey<u"folderPath">()); }

    void setFolderPath(const QString &value)
    {
        setAttribute(QStringLiteral("folderPath"), toStoreValue(value));
    }

    QString pattern() const { return textValue(attributeKey<u"pattern">()); }

    void setPattern(const QString &value) { setAttribute(QStringLiteral("pattern"), toStoreValue(value)); }

    // An empty optional means no number is available, which callers can tell apart from a stored
    // 0.
    std::optional<qint64> mode() const { return numberValue(attributeKey<u"mode">()); }

    void setMode(const std::optional<qint64> &value)
    {
        setAttribute(QStringLiteral("mode"), toStoreValue(value));
    }

    // Has three states: unset, false and true. Testing the optional itself in a condition only
    // asks whether a value is present, so a stored false would pass; compare the contained value
    // instead.
    std::optional<bool> active() const { return optionalFlagValue(attributeKey<u"active">()); }

    void setActive(const std::optional<bool> &value)
    {
        setAttribute(QStringLiteral("active"), toStoreValue(value));
    }

    // Three states as for active(): unset is not the same as false.
    std::optional<bool> deleteAfterImport() const
    {
        return optionalFlagValue(attributeKey<u"deleteAfterImport">());
    }

    void setDeleteAfterImport(const std::optional<bool> &value)
    {
        setAttribute(QStringLiteral("deleteAfterImport"), toStoreValue(value));
    }
};
