// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeEventRecords.h"

#include "web/BridgeRecordReader.h"

using namespace Qt::StringLiterals;

namespace
{

ZqJsonValue::Array stringArray(const QStringList &texts)
{
    ZqJsonValue::Array array;
    array.reserve(texts.size());
    for (const QString &text : texts)
        array.emplace_back(text);
    return array;
}

} // namespace

BridgeEnvResponse BridgeEnvResponse::fromJson(const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    BridgeEnvResponse env;
    env.did = reader.requiredString(u"did"_s);
    env.cid = reader.requiredString(u"cid"_s);
    env.currencyCode = reader.requiredString(u"currencyCode"_s);
    env.locale = reader.requiredString(u"locale"_s);
    env.language = reader.requiredString(u"language"_s);
    env.region = reader.requiredString(u"region"_s);
    env.decimalSeparator = reader.requiredString(u"decimalSeparator"_s);
    env.groupingSeparator = reader.requiredString(u"groupingSeparator"_s);
    env.firstDayOfWeek = reader.requiredInt64(u"firstDayOfWeek"_s);
    env.uses24HourClock = reader.requiredBool(u"uses24HourClock"_s);
    env.appearanceIsLiquidGlass = reader.requiredBool(u"appearanceIsLiquidGlass"_s);
    env.appearanceMode = reader.requiredString(u"appearanceMode"_s);
    env.systemColors = reader.requiredStringMap(u"systemColors"_s);
    return env;
}

ZqJsonValue::Object BridgeEnvResponse::toJson() const
{
    ZqJsonValue::Object colors;
    for (auto it = systemColors.cbegin(); it != systemColors.cend(); ++it)
        colors.emplace(it.key(), it.value());
    return {{u"did"_s, did},
            {u"cid"_s, cid},
            {u"currencyCode"_s, currencyCode},
            {u"locale"_s, locale},
            {u"language"_s, language},
            {u"region"_s, region},
            {u"decimalSeparator"_s, decimalSeparator},
            {u"groupingSeparator"_s, groupingSeparator},
            {u"firstDayOfWeek"_s, firstDayOfWeek},
            {u"uses24HourClock"_s, uses24HourClock},
            {u"appearanceIsLiquidGlass"_s, appearanceIsLiquidGlass},
            {u"appearanceMode"_s, appearanceMode},
            {u"systemColors"_s, std::move(colors)}};
}

BridgeEmitUpdateHistoryInfo BridgeEmitUpdateHistoryInfo::fromJson(const ZqJsonValue &value)
{
    return {BridgeRecordReader(value).requiredString(u"id"_s)};
}

ZqJsonValue::Object BridgeEmitUpdateHistoryInfo::toJson() const
{
    return {{u"id"_s, id}};
}

BridgeEmitDashboardSelectionChangedInfo BridgeEmitDashboardSelectionChangedInfo::fromJson(
    const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    return {reader.requiredStringArray(u"items"_s),
            reader.requiredStringArray(u"itemsPrevious"_s),
            reader.optionalString(u"title"_s)};
}

ZqJsonValue::Object BridgeEmitDashboardSelectionChangedInfo::toJson() const
{
    ZqJsonValue::Object object{{u"items"_s, stringArray(items)},
                               {u"itemsPrevious"_s, stringArray(itemsPrevious)}};
    if (title)
        object.emplace(u"title"_s, *title);
    return object;
}

NativeInfo NativeInfo::fromJson(const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    return {reader.requiredString(u"osVersion"_s),
            reader.requiredString(u"clientId"_s),
            reader.requiredString(u"deviceId"_s)};
}

ZqJsonValue::Object NativeInfo::toJson() const
{
    return {{u"osVersion"_s, osVersion}, {u"clientId"_s, clientId}, {u"deviceId"_s, deviceId}};
}
