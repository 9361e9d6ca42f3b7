// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeCommandRecords.h"

#include "web/BridgeRecordReader.h"

using namespace Qt::StringLiterals;

// Converts the page's command values between JSON and plain records. Each fromJson() hands the
// value to a BridgeRecordReader, which does the checking and throws, so a record is either
// complete or not made at all; toJson() writes the same keys back.
BridgeOnReadyInfo BridgeOnReadyInfo::fromJson(const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    return {reader.requiredInt64(u"version"_s), reader.requiredString(u"app"_s)};
}

ZqJsonValue::Object BridgeOnReadyInfo::toJson() const
{
    return {{u"version"_s, version}, {u"app"_s, app}};
}

BridgeOnOpenUrlInfo BridgeOnOpenUrlInfo::fromJson(const ZqJsonValue &value)
{
    return {BridgeRecordReader(value).requiredString(u"url"_s)};
}

ZqJsonValue::Object BridgeOnOpenUrlInfo::toJson() const
{
    return {{u"url"_s, url}};
}

BridgeOnOpenAssetInfo BridgeOnOpenAssetInfo::fromJson(const ZqJsonValue &value)
{
    return {BridgeRecordReader(value).requiredString(u"url"_s)};
}

ZqJsonValue::Object BridgeOnOpenAssetInfo::toJson() const
{
    return {{u"url"_s, url}};
}

BridgeOnSelectTreeItemInfo BridgeOnSelectTreeItemInfo::fromJson(const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    // The initialisers follow the order of the fields and run from left to right, so for an empty
    // object the error names "id", although "alt" is missing too.
    return {reader.requiredString(u"id"_s), reader.optionalString(u"type"_s), reader.requiredBool(u"alt"_s)};
}

ZqJsonValue::Object BridgeOnSelectTreeItemInfo::toJson() const
{
    ZqJsonValue::Object object{{u"id"_s, id}, {u"alt"_s, alt}};
    // An absent type leaves the key out instead of writing null; optionalString() reads both as
    // none.
    if (type)
        object.emplace(u"type"_s, *type);
    return object;
}
