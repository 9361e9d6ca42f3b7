// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionHeader.h"

#include "sync/SyncRecordCodingPrivate.h"

using namespace SyncRecordCoding;

// Converts the header of a transaction file between its struct and its JSON object. Writing leaves
// out the optional fields that are unset, while c, s, t and v are written each time and are
// required when read. decode() parses the bytes first and hands the value to fromJson(), which
// reads each field under the key toJson() wrote it with, so a key changed on one side must change
// on the other.
ZqJsonValue SyncTransactionHeader::toJson() const
{
    ZqJsonValue::Object object;
    if (app)
        object.emplace(QStringLiteral("app"), textJson(*app));
    if (b)
        object.emplace(QStringLiteral("b"), int64Json(*b));
    object.emplace(QStringLiteral("c"), textJson(c));
    if (did)
        object.emplace(QStringLiteral("did"), textJson(*did));
    if (p)
        object.emplace(QStringLiteral("p"), textJson(*p));
    object.emplace(QStringLiteral("s"), int64Json(s));
    object.emplace(QStringLiteral("t"), int64Json(t));
    object.emplace(QStringLiteral("v"), int64Json(v));
    return ZqJsonValue(std::move(object));
}

SyncTransactionHeader SyncTransactionHeader::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncTransactionHeader header;
    header.app = reader.optionalText(QStringLiteral("app"));
    // Written in the 64-bit form but held as quint32, so a build number must fit 32 unsigned bits.
    header.b = reader.optionalUInt32(QStringLiteral("b"));
    header.c = reader.requiredText(QStringLiteral("c"));
    header.did = reader.optionalText(QStringLiteral("did"));
    header.p = reader.optionalText(QStringLiteral("p"));
    header.s = reader.requiredInt64(QStringLiteral("s"));
    header.t = reader.requiredInt64(QStringLiteral("t"));
    header.v = reader.requiredInt64(QStringLiteral("v"));
    return header;
}

SyncTransactionHeader SyncTransactionHeader::decode(QByteArrayView utf8)
{
    return fromJson(parseDocument(utf8));
}
