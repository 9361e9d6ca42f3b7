#include "model/DocumentTypeSchema.h"

#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"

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
    const QString uid = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    ManagedObject *record = nullptr;
    moc.performAndWait([&] {
        // A deleted record still counts: making a second one with the same uid would split the type.
        if (const std::optional<DocumentTypeSchema> found =
                zqGetRecordIncludingDeleted<DocumentTypeSchema>(&moc, uid))
            record = found->object();
    });
    if (record != nullptr)
        return DocumentTypeSchema(record);

    // Made only in the root context, looking once more on its queue, where every creation is serialised:
    // two children (imports) that both missed the record would otherwise each insert the fixed uid, and
    // saving both would leave the library with two default types. Nothing is saved.
    ManagedObjectContext *root = &moc;
    while (root->parentContext() != nullptr)
        root = root->parentContext();
    ObjectID id;
    root->performAndWait([&] {
        std::optional<DocumentTypeSchema> found = zqGetRecordIncludingDeleted<DocumentTypeSchema>(root, uid);
        if (!found) {
            found = zqCreateRecord<DocumentTypeSchema>(*root,
                                                       uid,
                                                       zqLocalized(QStringLiteral("documenttype.default")),
                                                       QStringLiteral("singleton"));
            found->setName(QStringLiteral("document"));
        }
        record = found->object();
        id = record->objectID();
    });
    if (root == &moc)
        return DocumentTypeSchema(record);
    // The child reads the root's record, pending or saved, through its parent chain.
    record = nullptr;
    moc.performAndWait([&] { record = moc.existingObject(id); });
    if (record == nullptr)
        throw StoreError(StoreError::Case::databaseFailure,
                         QStringLiteral("the default document type cannot be read in a child context"));
    return DocumentTypeSchema(record);
}
