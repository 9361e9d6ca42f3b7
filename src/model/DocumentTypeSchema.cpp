#include "model/DocumentTypeSchema.h"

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
