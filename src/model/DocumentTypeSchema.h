// SPDX-License-Identifier: AGPL-3.0-or-later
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

    // The record of the plain-document type (uid DocumentSchema::plainDocumentTypeUid), made with its
    // localised title, via "singleton" and name "document" when the store has none, deleted ones counted.
    // A missing record is made in the root context of the stack, so that concurrent children make one.
    // Waits on the context's queue (and the root's); callable from any thread. Nothing is saved.
    static DocumentTypeSchema zqDefaultDocumentType(ManagedObjectContext &moc);

    QString mode() const { return textValue(attributeKey<u"mode">()); }

    void setMode(const QString &value) { setAttribute(QStringLiteral("mode"), toStoreValue(value)); }
};
