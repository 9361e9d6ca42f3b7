// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeRecordReader.h"

#include "web/BridgError.h"

using namespace Qt::StringLiterals;

namespace
{

// Checks the members of one JSON object as a record asks for them. The constructor accepts only an
// object, required() sorts out missing and null keys, and the typed methods then test the kind of
// the value. Every problem ends in fail(), which throws, so a method that returns has a valid
// value.
[[noreturn]] void fail(const QString &problem)
{
    throw BridgError(BridgError::Case::invalidData, u"Decoding error: "_s + problem);
}

} // namespace

BridgeRecordReader::BridgeRecordReader(const ZqJsonValue &value)
{
    if (!value.isObject())
        fail(u"typeMismatch(expected an object, found "_s + value.description() + u')');
    m_object = value.object();
}

// Tells a missing key (keyNotFound) from one that is present but null (valueNotFound). The
// reference points into the reader's own object and is valid only as long as the reader; the
// public methods therefore return values.
const ZqJsonValue &BridgeRecordReader::required(const QString &key) const
{
    const auto found = m_object.find(key);
    if (found == m_object.end())
        fail(u"keyNotFound(\""_s + key + u"\")"_s);
    if (found->second.isNull())
        fail(u"valueNotFound(\""_s + key + u"\")"_s);
    return found->second;
}

void BridgeRecordReader::mismatch(const QString &key, const char *expected)
{
    // For requiredBool() on "alt" this reads: typeMismatch("alt", expected a Boolean).
    fail(u"typeMismatch(\""_s + key + u"\", expected "_s + QLatin1String(expected) + u')');
}

QString BridgeRecordReader::requiredString(const QString &key) const
{
    const ZqJsonValue &value = required(key);
    if (!value.isString())
        mismatch(key, "a string");
    return value.toString();
}

qint64 BridgeRecordReader::requiredInt64(const QString &key) const
{
    // An empty result means the value has no 64-bit integer form; it is reported as a wrong type,
    // not replaced by 0.
    const std::optional<qint64> number = required(key).toInt64();
    if (!number)
        mismatch(key, "a 64-bit integer");
    return *number;
}

bool BridgeRecordReader::requiredBool(const QString &key) const
{
    const std::optional<bool> flag = required(key).toBool();
    if (!flag)
        mismatch(key, "a Boolean");
    return *flag;
}

QStringList BridgeRecordReader::requiredStringArray(const QString &key) const
{
    const ZqJsonValue &value = required(key);
    if (!value.isArray())
        mismatch(key, "an array of strings");
    QStringList texts;
    for (const ZqJsonValue &element : value.array()) {
        // One element of another kind rejects the whole array; the error names the array's key,
        // not the position. An empty array passes.
        if (!element.isString())
            mismatch(key, "an array of strings");
        texts.append(element.toString());
    }
    return texts;
}

QMap<QString, QString> BridgeRecordReader::requiredStringMap(const QString &key) const
{
    const ZqJsonValue &value = required(key);
    if (!value.isObject())
        mismatch(key, "an object of strings");
    QMap<QString, QString> map;
    for (const auto &[name, member] : value.object()) {
        if (!member.isString())
            mismatch(key, "an object of strings");
        map.insert(name, member.toString());
    }
    return map;
}

std::optional<QString> BridgeRecordReader::optionalString(const QString &key) const
{
    const auto found = m_object.find(key);
    // Absence is settled before the type check, so only a value that is really there can cause a
    // mismatch.
    if (found == m_object.end() || found->second.isNull() || found->second.isNil())
        return std::nullopt;
    if (!found->second.isString())
        mismatch(key, "a string");
    return found->second.toString();
}
