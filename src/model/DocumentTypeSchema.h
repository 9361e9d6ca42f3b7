#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "DocumentTypeSchema"; the record stays owned by its context.
class DocumentTypeSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "DocumentTypeSchema";

    explicit DocumentTypeSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    QString mode() const { return textValue(QStringLiteral("mode")); }

    void setMode(const QString &value) { setAttribute(QStringLiteral("mode"), toStoreValue(value)); }
};
