// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CategorySchema.h"

// Builds the fetch for this entity and the JSON record, which holds just the common fields and is
// absent when those are.
FetchRequest CategorySchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> CategorySchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("category");
    if (!record)
        return std::nullopt;
    return ZqJsonValue(std::move(*record));
}
