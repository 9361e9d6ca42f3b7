// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncValueHelpers.h"

#include "foundation/Base64Extensions.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

namespace
{

// Lone surrogates have no UTF-8 form: such a text cannot be parsed.
std::optional<QByteArray> utf8Of(const QString &text)
{
    // The extra step forward takes a valid pair as one character. A high surrogate at the end of
    // the text, or a low one with no high one before it, ends the walk; toUtf8() would put another
    // character in its place and the parser would read a different text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return std::nullopt;
    }
    return text.toUtf8();
}

// Absent bytes, bytes that do not parse and JSON that is no object all give nullopt, so callers
// treat the three alike.
std::optional<ZqJsonValue::Object> parseObject(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    std::optional<ZqJsonValue> value = ZqJsonParser::parse(*data, ZqJsonParser::Syntax::json5);
    if (!value || !value->isObject())
        return std::nullopt;
    return value->object();
}

std::optional<ZqJsonValue::Object> parseObject(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parseObject(utf8Of(*text));
}

// The value of a number or Boolean as the platform's number objects compare them.
std::optional<Decimal> numericValue(const ZqJsonValue &value)
{
    // Booleans are handled first because syncDecimalValue() has no amount for them.
    if (value.isBool())
        return Decimal::fromInt64(*value.toBool() ? 1 : 0);
    return syncDecimalValue(value);
}

} // namespace

// All or nothing: one unusable value throws away the tags gathered before it. {"a":1,"b":false}
// gives a as true and b as false, while {"a":1,"b":2} gives an empty set.
SyncTagSet decodeJSONObjectString(const std::optional<QString> &text)
{
    const std::optional<ZqJsonValue::Object> object = parseObject(text);
    if (!object)
        return {};
    SyncTagSet tags;
    for (const auto &[key, value] : *object) {
        // A number converts to a Boolean only when it is exactly 0 or 1, as the platform's numbers bridge.
        const std::optional<Decimal> number = value.isNumber() ? syncDecimalValue(value) : std::nullopt;
        if (value.isBool())
            tags.emplace(key, *value.toBool());
        else if (number && (*number == Decimal::fromInt64(0) || *number == Decimal::fromInt64(1)))
            tags.emplace(key, *number == Decimal::fromInt64(1));
        else
            return {};
    }
    return tags;
}

// A key switched off is erased, not stored as false. Repeated keys, and removing a key that is not
// there, change nothing further.
void setFlags(const QStringList &keys, bool enabled, SyncTagSet &tagSet)
{
    for (const QString &key : keys) {
        if (enabled)
            tagSet[key] = true;
        else
            tagSet.erase(key);
    }
}

// Each step settles one kind: as soon as either side is of that kind the answer is given there, so
// the steps below meet neither nil, null, containers, texts nor binaries.
bool jsonValuesEqual(const ZqJsonValue &a, const ZqJsonValue &b)
{
    if (a.isNil() || b.isNil())
        return a.isNil() && b.isNil();
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isObject() || b.isObject()) {
        // With equal sizes, looking up the keys of one side is enough: if each is found in the
        // other, the other has no key left over.
        if (!a.isObject() || !b.isObject() || a.object().size() != b.object().size())
            return false;
        for (const auto &[key, value] : a.object()) {
            const ZqJsonValue *other = b.find(key);
            if (!other || !jsonValuesEqual(value, *other))
                return false;
        }
        return true;
    }
    if (a.isArray() || b.isArray()) {
        if (!a.isArray() || !b.isArray() || a.array().size() != b.array().size())
            return false;
        for (size_t i = 0; i < a.array().size(); ++i) {
            if (!jsonValuesEqual(a.array()[i], b.array()[i]))
                return false;
        }
        return true;
    }
    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.stringView() == b.stringView();
    if (a.isBinary() || b.isBinary())
        return a.isBinary() && b.isBinary() && a.binary() == b.binary();
    const std::optional<Decimal> x = numericValue(a);
    const std::optional<Decimal> y = numericValue(b);
    if (x && y)
        return *x == *y;
    // Beyond the decimal range (1e300): only the same text is the same number.
    return a.numberText() == b.numberText() && !a.numberText().isEmpty();
}

// From {"a":1,"b":2} to {"a":1,"c":3} the result is {"b":null,"c":3}: b has gone, c is new and a
// is left out as equal.
std::optional<ZqJsonValue::Object> jsonObjectDiff(const std::optional<ZqJsonValue::Object> &old,
                                                  const std::optional<ZqJsonValue::Object> &updated)
{
    if (!updated)
        return std::nullopt;
    if (!old)
        return updated;
    ZqJsonValue::Object result;
    for (const auto &[key, value] : *old) {
        if (updated->find(key) == updated->end())
            result.emplace(key, ZqJsonValue::null());
    }
    for (const auto &[key, value] : *updated) {
        const auto oldIt = old->find(key);
        // A default-built value stands in for a key the old object does not have.
        const ZqJsonValue oldValue = oldIt == old->end() ? ZqJsonValue() : oldIt->second;
        // Objects are compared key by key, so only their changed keys are recorded:
        // {"a":{"x":1,"y":2}} to {"a":{"x":5,"y":2}} gives {"a":{"x":5}}. An old value of another
        // kind is passed as absent, which makes the nested call return the new object whole.
        if (value.isObject()) {
            const std::optional<ZqJsonValue::Object> nested = jsonObjectDiff(
                oldValue.isObject() ? std::optional<ZqJsonValue::Object>(oldValue.object()) : std::nullopt,
                value.object());
            if (nested && !nested->empty())
                result.emplace(key, ZqJsonValue(*nested));
            continue;
        }
        if (value.isNull() && oldValue.isNull())
            continue;
        if (jsonValuesEqual(value, oldValue))
            continue;
        result.emplace(key, value);
    }
    // The recursive call relies on this too: an absent result tells the outer object that the
    // nested one is unchanged.
    if (result.empty())
        return std::nullopt;
    return result;
}

std::optional<ZqJsonValue::Object> jsonDataDiff(const std::optional<QByteArray> &old,
                                                const std::optional<QByteArray> &updated)
{
    if (!updated)
        return std::nullopt;
    if (!old)
        return parseObject(updated);
    // Old bytes that do not parse arrive as nullopt, and jsonObjectDiff() then returns the new
    // object whole, as the return above does.
    return jsonObjectDiff(parseObject(old), parseObject(updated));
}

// The texts pass through utf8Of(), so one with a lone surrogate counts as absent.
std::optional<ZqJsonValue::Object> jsonTextDiff(const std::optional<QString> &old,
                                                const std::optional<QString> &updated)
{
    if (!updated)
        return std::nullopt;
    if (!old)
        return parseObject(updated);
    return jsonObjectDiff(parseObject(old), parseObject(updated));
}

std::optional<Decimal> syncDecimalValue(const ZqJsonValue &value)
{
    // Integers and numbers are read from their text, which keeps digits a double would lose; a
    // real is converted from its double. Booleans fall to the default, so callers that accept them
    // must test for them first.
    switch (value.kind()) {
    case ZqJsonValue::Kind::integer:
    case ZqJsonValue::Kind::number:
        return Decimal::fromString(value.numberText());
    case ZqJsonValue::Kind::real:
        return Decimal::fromDouble(*value.toDouble());
    default:
        return std::nullopt;
    }
}

ZqJsonValue syncDecimalJson(const Decimal &amount)
{
    // Taken without a test: the text Decimal gives must be one that fromNumberText() accepts.
    return *ZqJsonValue::fromNumberText(amount.toString());
}

ZqJsonValue syncDayNumberJson(const QDateTime &date)
{
    // 7 March 2024 becomes 20240307.
    return ZqJsonValue(static_cast<long long>(zqDateInt(date)));
}

std::optional<QDateTime> syncDateFromDayNumber(const ZqJsonValue &value)
{
    // A text such as "20240307" is refused here, even though its characters form a day number.
    if (!value.isNumber())
        return std::nullopt;
    const std::optional<qint64> number = value.toInt64();
    if (!number)
        return std::nullopt;
    return zqDateFromInt(*number);
}

// `base` is a copy of its own, so the caller's object stays as it was. {"a":{"x":1,"y":2},"b":3}
// with {"a":{"x":null},"b":4} gives {"a":{"y":2},"b":4}.
ZqJsonValue::Object applyJsonObjectDiff(ZqJsonValue::Object base, const ZqJsonValue::Object &diff)
{
    for (const auto &[key, value] : diff) {
        if (value.isNull() || value.isNil()) {
            base.erase(key);
        } else if (value.isObject()) {
            const auto found = base.find(key);
            // A missing value, or one that is no object, is replaced by an empty object and the
            // nested difference is applied to that. Storing the difference as it stands would
            // leave its nulls in the result as values.
            ZqJsonValue::Object nested = found != base.end() && found->second.isObject()
                                             ? found->second.object()
                                             : ZqJsonValue::Object();
            base[key] = ZqJsonValue(applyJsonObjectDiff(std::move(nested), value.object()));
        } else {
            base[key] = value;
        }
    }
    return base;
}
