// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "sync/SyncDecodingError.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

class ZqAnyCodable;

// Reading and writing the members of the sync file records. Readers throw SyncDecodingError naming the
// coding path; nothing is defaulted or repaired.
namespace SyncRecordCoding
{

QString memberPath(const QString &path, const QString &key);
QString elementPath(const QString &path, size_t index);

const ZqJsonValue::Object &objectValue(const ZqJsonValue &json, const QString &path);
QString textValue(const ZqJsonValue &json, const QString &path);
qint64 int64Value(const ZqJsonValue &json, const QString &path);
quint32 uint32Value(const ZqJsonValue &json, const QString &path);
bool boolValue(const ZqJsonValue &json, const QString &path);
// Any JSON value; null included. Numbers keep their exact text.
ZqAnyCodable anyValue(const ZqJsonValue &json, const QString &path);

// Strict JSON text to a value; dataCorrupted with the parser's reason when it is not JSON.
ZqJsonValue parseDocument(QByteArrayView utf8);

// The members of one record object, read key by key.
class Reader
{
public:
    Reader(const ZqJsonValue &json, QString path);

    // The member's value; keyNotFound when missing, valueNotFound when null (unless nullAllowed).
    const ZqJsonValue &required(const QString &key, bool nullAllowed = false) const;
    // nullptr when the key is missing or holds null.
    const ZqJsonValue *optional(const QString &key) const;

    QString path(const QString &key) const { return memberPath(m_path, key); }

    QString requiredText(const QString &key) const { return textValue(required(key), path(key)); }

    qint64 requiredInt64(const QString &key) const { return int64Value(required(key), path(key)); }

    std::optional<QString> optionalText(const QString &key) const;
    std::optional<qint64> optionalInt64(const QString &key) const;
    std::optional<quint32> optionalUInt32(const QString &key) const;
    std::optional<bool> optionalBool(const QString &key) const;

private:
    const ZqJsonValue::Object &m_object;
    QString m_path;
};

template <typename T, typename Convert>
std::map<QString, T> mapValue(const ZqJsonValue &json, const QString &path, Convert convert)
{
    std::map<QString, T> result;
    for (const auto &[key, member] : objectValue(json, path))
        result.emplace(key, convert(member, memberPath(path, key)));
    return result;
}

template <typename T, typename Convert>
std::vector<T> listValue(const ZqJsonValue &json, const QString &path, Convert convert)
{
    if (!json.isArray())
        throw SyncDecodingError(SyncDecodingError::Case::typeMismatch,
                                path,
                                QStringLiteral("Expected to decode Array but found another value."));
    std::vector<T> result;
    result.reserve(json.array().size());
    for (size_t i = 0; i < json.array().size(); ++i)
        result.push_back(convert(json.array()[i], elementPath(path, i)));
    return result;
}

template <typename T, typename Convert> ZqJsonValue mapJson(const std::map<QString, T> &map, Convert convert)
{
    ZqJsonValue::Object object;
    for (const auto &[key, member] : map)
        object.emplace(key, convert(member));
    return ZqJsonValue(std::move(object));
}

template <typename T, typename Convert> ZqJsonValue listJson(const std::vector<T> &list, Convert convert)
{
    ZqJsonValue::Array array;
    array.reserve(list.size());
    for (const T &element : list)
        array.push_back(convert(element));
    return ZqJsonValue(std::move(array));
}

inline ZqJsonValue textJson(const QString &text)
{
    return ZqJsonValue(text);
}

inline ZqJsonValue int64Json(qint64 value)
{
    return ZqJsonValue(static_cast<long long>(value));
}

// The JSON form of a held value; throws ZqAnyCodableError for a value JSON cannot represent.
ZqJsonValue anyJson(const ZqAnyCodable &value);

} // namespace SyncRecordCoding
