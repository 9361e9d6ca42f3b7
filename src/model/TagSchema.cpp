// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TagSchema.h"

// Names the tag entity for fetches and exports a tag as its common JSON fields alone, or nothing
// when those are missing.
FetchRequest TagSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> TagSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("tag");
    if (!record)
        return std::nullopt;
    return ZqJsonValue(std::move(*record));
}
