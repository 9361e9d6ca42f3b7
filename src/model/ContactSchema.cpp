// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ContactSchema.h"

FetchRequest ContactSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> ContactSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("contact");
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("address")] = jsonText(QStringLiteral("address"));
    (*record)[QStringLiteral("category")] = jsonText(QStringLiteral("category"));
    (*record)[QStringLiteral("country")] = jsonText(QStringLiteral("country"));
    (*record)[QStringLiteral("doctype")] = jsonText(QStringLiteral("doctype"));
    (*record)[QStringLiteral("dueDays")] = ZqJsonValue(static_cast<long long>(dueDays()));
    (*record)[QStringLiteral("email")] = jsonText(QStringLiteral("email"));
    (*record)[QStringLiteral("iban")] = jsonText(QStringLiteral("iban"));
    (*record)[QStringLiteral("phone")] = jsonText(QStringLiteral("phone"));
    (*record)[QStringLiteral("tags")] = zqTagSetJsonValue(tagsFromJson());
    (*record)[QStringLiteral("vatId")] = jsonText(QStringLiteral("vatId"));
    (*record)[QStringLiteral("website")] = jsonText(QStringLiteral("website"));
    return ZqJsonValue(std::move(*record));
}
