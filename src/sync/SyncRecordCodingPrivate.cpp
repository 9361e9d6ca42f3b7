// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncRecordCodingPrivate.h"

#include "foundation/ZqAnyCodable.h"
#include "foundation/ZqJsonParser.h"

#include <limits>

namespace SyncRecordCoding
{

namespace
{

// Declared noreturn so that the value readers below can use the value straight after their kind
// check, with no else branch. The path is that of the value itself, not of the object around it.
[[noreturn]] void throwMismatch(const QString &path, const char *expected)
{
    throw SyncDecodingError(
        SyncDecodingError::Case::typeMismatch,
        path,
        QStringLiteral("Expected to decode %1 but found another value.").arg(QLatin1String(expected)));
}

// For a value of the right kind but outside the target's range, hence dataCorrupted and not
// typeMismatch. The message quotes the number's own text, since no converted value exists to
// print.
[[noreturn]] void throwDoesNotFit(const ZqJsonValue &json, const QString &path, const char *type)
{
    throw SyncDecodingError(SyncDecodingError::Case::dataCorrupted,
                            path,
                            QStringLiteral("Parsed JSON number <%1> does not fit in %2.")
                                .arg(json.numberText(), QLatin1String(type)));
}

} // namespace

// The document's root has an empty path, so its members get no leading dot: "" and "a" give "a",
// then "a" and "b" give "a.b".
QString memberPath(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// The index counts from zero: the third element of "a" is "a[2]".
QString elementPath(const QString &path, size_t index)
{
    return path + u'[' + QString::number(index) + u']';
}

// The result refers into `json`, which must outlive it.
const ZqJsonValue::Object &objectValue(const ZqJsonValue &json, const QString &path)
{
    if (!json.isObject())
        throwMismatch(path, "Dictionary<String, Any>");
    return json.object();
}

QString textValue(const ZqJsonValue &json, const QString &path)
{
    if (!json.isString())
        throwMismatch(path, "String");
    return json.toString();
}

// Two different failures: the text "5" is a typeMismatch, the number 1.5 is dataCorrupted.
qint64 int64Value(const ZqJsonValue &json, const QString &path)
{
    if (!json.isNumber())
        throwMismatch(path, "Int64");
    // toInt64() accepts only numbers whose value is a whole number in range; "1.5" and "1e30" fail here.
    const std::optional<qint64> value = json.toInt64();
    if (!value)
        throwDoesNotFit(json, path, "Int64");
    return *value;
}

quint32 uint32Value(const ZqJsonValue &json, const QString &path)
{
    if (!json.isNumber())
        throwMismatch(path, "UInt32");
    const std::optional<qint64> value = json.toInt64();
    // The range is checked in 64 bits, before the cast: 4294967295 passes, while 4294967296 and -1
    // throw instead of wrapping round to 0 and 4294967295.
    if (!value || *value < 0 || *value > std::numeric_limits<quint32>::max())
        throwDoesNotFit(json, path, "UInt32");
    return static_cast<quint32>(*value);
}

bool boolValue(const ZqJsonValue &json, const QString &path)
{
    // No conversion from other kinds: the numbers 0 and 1 are refused. The check also comes before
    // the dereference of toBool() below.
    if (!json.isBool())
        throwMismatch(path, "Bool");
    return *json.toBool();
}

ZqAnyCodable anyValue(const ZqJsonValue &json, const QString &path)
{
    // The exact value is kept (numbers as their text, so amounts never pass through a double); the
    // holder's decoding only checks that it knows every kind inside.
    try {
        // Called only for its exception; the decoded result is dropped.
        ZqAnyCodable::decode(json);
    } catch (const ZqAnyCodableError &error) {
        // Rethrown as the error type of the other readers, so that the failure carries the path.
        throw SyncDecodingError(SyncDecodingError::Case::dataCorrupted, path, error.debugDescription());
    }
    return ZqAnyCodable(json);
}

ZqJsonValue anyJson(const ZqAnyCodable &value)
{
    // Validates like the holder's encoding, yet writes the exact value it holds.
    value.encode();
    return value.value;
}

ZqJsonValue parseDocument(QByteArrayView utf8)
{
    ZqJsonParser::Error error;
    std::optional<ZqJsonValue> value = ZqJsonParser::parse(utf8, ZqJsonParser::Syntax::strict, &error);
    // The path stays empty, as the failure concerns the whole text and not one member.
    if (!value)
        throw SyncDecodingError(SyncDecodingError::Case::dataCorrupted,
                                QString(),
                                QStringLiteral("The given data was not valid JSON: %1 (at byte %2).")
                                    .arg(error.message)
                                    .arg(error.offset));
    return *std::move(value);
}

// Keeps a reference into `json`, which must outlive the reader. m_object is declared before m_path
// and so is set first: objectValue() still sees the full path for its error before the move
// empties it.
Reader::Reader(const ZqJsonValue &json, QString path)
    : m_object(objectValue(json, path))
    , m_path(std::move(path))
{
}

const ZqJsonValue &Reader::required(const QString &key, bool nullAllowed) const
{
    const auto it = m_object.find(key);
    if (it == m_object.end())
        throw SyncDecodingError(SyncDecodingError::Case::keyNotFound,
                                path(key),
                                QStringLiteral("No value associated with key \"%1\".").arg(key));
    // With nullAllowed a null member is returned like any other value, so the caller can tell null
    // from a missing key, which still throws.
    if (it->second.isNull() && !nullAllowed)
        throw SyncDecodingError(
            SyncDecodingError::Case::valueNotFound,
            path(key),
            QStringLiteral("Expected a value for key \"%1\" but found null instead.").arg(key));
    return it->second;
}

// The pointer refers into the object being read; the caller doesn't own it.
const ZqJsonValue *Reader::optional(const QString &key) const
{
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->second.isNull() || it->second.isNil())
        return nullptr;
    return &it->second;
}

// Only absence gives nullopt. A member that is present with the wrong kind, such as the number 5
// here, still throws, and so do the other optional readers below.
std::optional<QString> Reader::optionalText(const QString &key) const
{
    if (const ZqJsonValue *member = optional(key))
        return textValue(*member, path(key));
    return std::nullopt;
}

std::optional<qint64> Reader::optionalInt64(const QString &key) const
{
    if (const ZqJsonValue *member = optional(key))
        return int64Value(*member, path(key));
    return std::nullopt;
}

std::optional<quint32> Reader::optionalUInt32(const QString &key) const
{
    // An out-of-range number throws too; it isn't treated as absent.
    if (const ZqJsonValue *member = optional(key))
        return uint32Value(*member, path(key));
    return std::nullopt;
}

std::optional<bool> Reader::optionalBool(const QString &key) const
{
    // A stored false comes back as an optional holding false, distinct from nullopt, so callers
    // must test the optional and its value separately.
    if (const ZqJsonValue *member = optional(key))
        return boolValue(*member, path(key));
    return std::nullopt;
}

} // namespace SyncRecordCoding
