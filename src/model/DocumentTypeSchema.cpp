// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentTypeSchema.h"

#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

// Supplies the fetch request, the JSON form and the default record of document types. The JSON
// form consists of the common record fields alone. The default type is looked up by a fixed uid,
// with a callback that makes the record when the lookup needs one.
FetchRequest DocumentTypeSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> DocumentTypeSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("doctype");
    if (!record)
        return std::nullopt;
    return ZqJsonValue(std::move(*record));
}

DocumentTypeSchema DocumentTypeSchema::zqDefaultDocumentType(ManagedObjectContext &moc)
{
    // A deleted record still counts: making a second one with the same uid would split the type. Nothing
    // is saved.
    const QString uid = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    // The callback borrows uid by reference, so it must run before this function returns. It
    // creates in the root context it is handed, not in moc.
    return zqSingletonRecord<DocumentTypeSchema>(moc, uid, [&uid](ManagedObjectContext &root) {
        DocumentTypeSchema made =
            zqCreateRecord<DocumentTypeSchema>(root,
                                               uid,
                                               zqLocalized(QStringLiteral("documenttype.default")),
                                               QStringLiteral("singleton"));
        made.setName(QStringLiteral("document"));
        return made;
    });
}
