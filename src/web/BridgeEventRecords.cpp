// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeEventRecords.h"

#include "web/BridgError.h"
#include "web/BridgeRecordReader.h"

using namespace Qt::StringLiterals;

namespace
{

// Converts the application's events and REST bodies between records and JSON. Flat fields go
// through BridgeRecordReader; the helpers here add what it does not offer: decimals carried as
// text, lists of shares and optional nested totals. Reading stops at the first bad member with a
// BridgError, so no half-filled record reaches a caller. Every key is spelled once in fromJson()
// and once in toJson(), and the two must stay the same for a record to survive the round trip.
ZqJsonValue::Array stringArray(const QStringList &texts)
{
    ZqJsonValue::Array array;
    array.reserve(texts.size());
    for (const QString &text : texts)
        array.emplace_back(text);
    return array;
}

// Never returning is part of the contract: callers use the checked value right after the call,
// without a branch of their own.
[[noreturn]] void invalidTotals(const QString &what)
{
    throw BridgError(BridgError::Case::invalidData, u"Decoding error: "_s + what);
}

// Reads an amount in two steps. The JSON number 12.5 already fails in requiredString(), since
// amounts must be strings; the string "abc" passes there and fails here as dataCorrupted. Only a
// text such as "12.5" gives a Decimal.
Decimal decimalMember(const BridgeRecordReader &reader, const QString &key)
{
    const std::optional<Decimal> value = Decimal::fromString(reader.requiredString(key));
    if (!value)
        invalidTotals(u"dataCorrupted(\"%1\", expected a decimal text)"_s.arg(key));
    return *value;
}

// Keeps the order of the list, which carries meaning for the page: largest share first.
ZqJsonValue::Array sharesJson(const QList<BridgeDashboardTotals::Share> &shares)
{
    ZqJsonValue::Array array;
    array.reserve(shares.size());
    for (const BridgeDashboardTotals::Share &share : shares)
        array.emplace_back(ZqJsonValue::Object{{u"id"_s, share.id}, {u"amount"_s, share.amount.toString()}});
    return array;
}

// Works on the value itself, because the reader has no method for arrays of objects. A missing key
// and a value of another kind give the same typeMismatch error, while an empty array is valid and
// gives an empty list.
QList<BridgeDashboardTotals::Share> sharesOf(const ZqJsonValue &value, const QString &key)
{
    const ZqJsonValue *array = value.find(key);
    if (!array || !array->isArray())
        invalidTotals(u"typeMismatch(\"%1\", expected array)"_s.arg(key));
    QList<BridgeDashboardTotals::Share> shares;
    for (const ZqJsonValue &element : array->array()) {
        // Each element gets a reader of its own, so an element that is no object throws, and one
        // bad share rejects the whole record.
        const BridgeRecordReader reader(element);
        shares.append({reader.requiredString(u"id"_s), decimalMember(reader, u"amount"_s)});
    }
    return shares;
}

std::optional<BridgeDashboardTotals> optionalTotals(const ZqJsonValue &value, const QString &key)
{
    // Only a missing key or null means none. Anything else has to be complete totals: an empty
    // object throws for its missing "count" instead of reading as none.
    const ZqJsonValue *totals = value.find(key);
    if (!totals || totals->isNull())
        return std::nullopt;
    return BridgeDashboardTotals::fromJson(*totals);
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
    // Explicit iterators, because a range-based for over a QMap yields the values without their
    // keys.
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

BridgeDashboardTotals BridgeDashboardTotals::fromJson(const ZqJsonValue &value)
{
    // Made first because it throws for anything but an object, before sharesOf() searches the
    // value directly.
    const BridgeRecordReader reader(value);
    // Filled by position: the order must match the fields of the struct. The four amounts share
    // one type, so swapping two of them would compile and mix up the figures.
    return {reader.requiredInt64(u"count"_s),
            reader.requiredInt64(u"unconverted"_s),
            decimalMember(reader, u"income"_s),
            decimalMember(reader, u"expenses"_s),
            decimalMember(reader, u"balance"_s),
            decimalMember(reader, u"tax"_s),
            sharesOf(value, u"categories"_s),
            sharesOf(value, u"contacts"_s)};
}

ZqJsonValue::Object BridgeDashboardTotals::toJson() const
{
    return {{u"count"_s, count},
            {u"unconverted"_s, unconverted},
            {u"income"_s, income.toString()},
            {u"expenses"_s, expenses.toString()},
            {u"balance"_s, balance.toString()},
            {u"tax"_s, tax.toString()},
            {u"categories"_s, sharesJson(categories)},
            {u"contacts"_s, sharesJson(contacts)}};
}

BridgeEmitDashboardSelectionChangedInfo BridgeEmitDashboardSelectionChangedInfo::fromJson(
    const ZqJsonValue &value)
{
    // Rejects a value that is no object before optionalTotals() looks into it.
    const BridgeRecordReader reader(value);
    return {reader.requiredStringArray(u"items"_s),
            reader.requiredStringArray(u"itemsPrevious"_s),
            reader.optionalString(u"title"_s),
            optionalTotals(value, u"totals"_s),
            optionalTotals(value, u"totalsPrevious"_s)};
}

ZqJsonValue::Object BridgeEmitDashboardSelectionChangedInfo::toJson() const
{
    // Both selections are written even when empty, as [], since fromJson() requires the two keys.
    ZqJsonValue::Object object{{u"items"_s, stringArray(items)},
                               {u"itemsPrevious"_s, stringArray(itemsPrevious)}};
    // The optional members are added one by one. A selection with totals but neither a title nor
    // previous totals gives the keys "items", "itemsPrevious" and "totals" only.
    if (title)
        object.emplace(u"title"_s, *title);
    if (totals)
        object.emplace(u"totals"_s, totals->toJson());
    if (totalsPrevious)
        object.emplace(u"totalsPrevious"_s, totalsPrevious->toJson());
    return object;
}

NativeInfo NativeInfo::fromJson(const ZqJsonValue &value)
{
    const BridgeRecordReader reader(value);
    // Three strings in the order of the fields; the compiler would not notice two of them
    // exchanged.
    return {reader.requiredString(u"osVersion"_s),
            reader.requiredString(u"clientId"_s),
            reader.requiredString(u"deviceId"_s)};
}

ZqJsonValue::Object NativeInfo::toJson() const
{
    return {{u"osVersion"_s, osVersion}, {u"clientId"_s, clientId}, {u"deviceId"_s, deviceId}};
}
