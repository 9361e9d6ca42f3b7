// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ContactSchema.h"

// Builds the entity's fetch and turns a contact into JSON: the common fields come first, the
// contact's own are added to the same object, and the whole is moved into the result.
FetchRequest ContactSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

// Texts go from the stored attributes through jsonText, not through the QString accessors; `tags`
// gets the set parsed from tagsJson, not its raw text.
std::optional<ZqJsonValue> ContactSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("contact");
    // The additions below dereference the record, so an absent one must leave here.
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("address")] = jsonText(attributeKey<u"address">());
    (*record)[QStringLiteral("category")] = jsonText(attributeKey<u"category">());
    (*record)[QStringLiteral("country")] = jsonText(attributeKey<u"country">());
    (*record)[QStringLiteral("doctype")] = jsonText(attributeKey<u"doctype">());
    (*record)[QStringLiteral("dueDays")] = ZqJsonValue(static_cast<long long>(dueDays()));
    (*record)[QStringLiteral("email")] = jsonText(attributeKey<u"email">());
    (*record)[QStringLiteral("iban")] = jsonText(attributeKey<u"iban">());
    (*record)[QStringLiteral("phone")] = jsonText(attributeKey<u"phone">());
    (*record)[QStringLiteral("tags")] = zqTagSetJsonValue(tagsFromJson());
    (*record)[QStringLiteral("vatId")] = jsonText(attributeKey<u"vatId">());
    (*record)[QStringLiteral("website")] = jsonText(attributeKey<u"website">());
    return ZqJsonValue(std::move(*record));
}
