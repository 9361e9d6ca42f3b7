// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncHistoryInfo.h"

#include "sync/SyncRecordCodingPrivate.h"

using namespace SyncRecordCoding;

// Fields held in an optional get a key only when they are set, and an optional holding an empty
// text still counts as set. The others are written every time, because fromJson() fails without
// them.
ZqJsonValue SyncHistoryTransaction::toJson() const
{
    ZqJsonValue::Object object;
    // Stays in the object even when the change is null: the reader asks for the key itself, so
    // leaving it out would make the transaction unreadable.
    object.emplace(QStringLiteral("change"), anyJson(change));
    object.emplace(QStringLiteral("cid"), textJson(cid));
    if (did)
        object.emplace(QStringLiteral("did"), textJson(*did));
    if (didTitle)
        object.emplace(QStringLiteral("didTitle"), textJson(*didTitle));
    object.emplace(QStringLiteral("idx"), int64Json(idx));
    object.emplace(QStringLiteral("ts"), int64Json(ts));
    object.emplace(QStringLiteral("v"), int64Json(v));
    return ZqJsonValue(std::move(object));
}

SyncHistoryTransaction SyncHistoryTransaction::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncHistoryTransaction transaction;
    // Unlike the other required members, this one may be present with a null value, which is what
    // the extra argument asks for. The path goes along so that an error inside the nested value
    // names its place.
    transaction.change =
        anyValue(reader.required(QStringLiteral("change"), true), reader.path(QStringLiteral("change")));
    transaction.cid = reader.requiredText(QStringLiteral("cid"));
    transaction.did = reader.optionalText(QStringLiteral("did"));
    transaction.didTitle = reader.optionalText(QStringLiteral("didTitle"));
    transaction.idx = reader.requiredInt64(QStringLiteral("idx"));
    transaction.ts = reader.requiredInt64(QStringLiteral("ts"));
    transaction.v = reader.requiredInt64(QStringLiteral("v"));
    return transaction;
}

ZqJsonValue SyncHistoryInfo::toJson() const
{
    ZqJsonValue::Object object;
    object.emplace(QStringLiteral("_id"), textJson(_id));
    // A set but empty map still writes its key, so reading it back can tell "no fields" from "not
    // given".
    if (current)
        object.emplace(QStringLiteral("current"), mapJson(*current, anyJson));
    if (defaultCurrency)
        object.emplace(QStringLiteral("defaultCurrency"), textJson(*defaultCurrency));
    if (isRevisionSafety)
        object.emplace(QStringLiteral("isRevisionSafety"), ZqJsonValue(*isRevisionSafety));
    if (references)
        object.emplace(QStringLiteral("references"), mapJson(*references, anyJson));
    // Written whenever it is set, even as 0; only an unset count leaves the key out.
    if (passedOver)
        object.emplace(QStringLiteral("passedOver"), ZqJsonValue(static_cast<long long>(*passedOver)));
    // Written for an empty history too, since fromJson() requires the list.
    object.emplace(QStringLiteral("transactions"),
                   listJson(transactions,
                            [](const SyncHistoryTransaction &transaction) { return transaction.toJson(); }));
    return ZqJsonValue(std::move(object));
}

SyncHistoryInfo SyncHistoryInfo::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncHistoryInfo info;
    info._id = reader.requiredText(QStringLiteral("_id"));
    // No member means a null pointer here, and `current` then stays unset instead of becoming an
    // empty map.
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("current")))
        info.current = mapValue<ZqAnyCodable>(*member, reader.path(QStringLiteral("current")), anyValue);
    info.defaultCurrency = reader.optionalText(QStringLiteral("defaultCurrency"));
    info.isRevisionSafety = reader.optionalBool(QStringLiteral("isRevisionSafety"));
    if (const ZqJsonValue *member = reader.optional(QStringLiteral("references")))
        info.references =
            mapValue<ZqAnyCodable>(*member, reader.path(QStringLiteral("references")), anyValue);
    // Taken as it was stored. Nothing here counts transactions, so whoever fills the record has to
    // set the number.
    info.passedOver = reader.optionalInt64(QStringLiteral("passedOver"));
    // Each element is read by the transaction's own fromJson() with the path of that element, so
    // an error points to the one transaction that caused it.
    info.transactions =
        listValue<SyncHistoryTransaction>(reader.required(QStringLiteral("transactions")),
                                          reader.path(QStringLiteral("transactions")),
                                          [](const ZqJsonValue &element, const QString &elementPath) {
                                              return SyncHistoryTransaction::fromJson(element, elementPath);
                                          });
    return info;
}

// Passes no path, so the paths in errors start at the top of the document.
SyncHistoryInfo SyncHistoryInfo::decode(QByteArrayView utf8)
{
    return fromJson(parseDocument(utf8));
}
