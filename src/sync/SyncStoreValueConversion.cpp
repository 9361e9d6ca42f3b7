// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStoreValueConversion.h"

#include "foundation/Base64Extensions.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "sync/SyncValueHelpers.h"

#include <cmath>
#include <limits>

namespace
{

// A JSON Boolean is taken as it is; otherwise the value must be a whole number that is exactly 0
// or 1. A 2 or a text gives nullopt instead of counting as true.
std::optional<StoreValue> booleanOf(const ZqJsonValue &value)
{
    if (const std::optional<bool> flag = value.toBool())
        return StoreValue(*flag);
    if (const std::optional<qint64> number = value.toInt64(); number && (*number == 0 || *number == 1))
        return StoreValue(*number == 1);
    return std::nullopt;
}

// Both bounds are inclusive, and a value outside them is refused rather than wrapped or clamped:
// with the bounds of integer16, 32767 passes and 32768 gives nullopt. A Boolean counts as 1 or 0
// and goes through the same range check.
std::optional<StoreValue> integerOf(const ZqJsonValue &value, qint64 minimum, qint64 maximum)
{
    const std::optional<qint64> number =
        value.isBool() ? std::optional<qint64>(*value.toBool() ? 1 : 0) : value.toInt64();
    if (!number || *number < minimum || *number > maximum)
        return std::nullopt;
    return StoreValue(*number);
}

// The JSON object a text or data attribute holds; empty when it holds none.
ZqJsonValue::Object heldObject(const StoreValue &current)
{
    QByteArray bytes;
    if (current.kind() == StoreValue::Kind::text)
        bytes = current.toText().toUtf8();
    else if (current.kind() == StoreValue::Kind::data)
        bytes = current.toData();
    else
        return {};
    // Text that does not parse, or parses to something other than an object, counts as an empty
    // object, so a difference is then applied to nothing instead of being refused.
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(bytes, ZqJsonParser::Syntax::json5);
    return parsed && parsed->isObject() ? parsed->object() : ZqJsonValue::Object();
}

} // namespace

std::optional<StoreValue> syncStoreValue(const AttributeDescription &attribute,
                                         const ZqJsonValue &value,
                                         const StoreValue &current)
{
    // Handled before the switch so that no case has to deal with null. Clearing returns an engaged
    // optional holding an empty value, which callers must keep apart from nullopt, the sign that
    // the value does not fit the type.
    if (value.isNull() || value.isNil())
        return isScalar(attribute.type) ? attribute.defaultValue : StoreValue();
    switch (attribute.type) {
    case AttributeType::text:
        if (value.isString())
            return StoreValue(value.toString());
        // The object is a difference, not the new text: it is applied to the object parsed from
        // `current`, and the result is written out again as JSON text. Keys held in a `current`
        // that is not JSON text cannot take part.
        if (value.isObject())
            return StoreValue(
                zqJSONString(ZqJsonValue(applyJsonObjectDiff(heldObject(current), value.object())), false));
        return std::nullopt;
    case AttributeType::data:
        // A string is only ever read as Base64 here. When decoding fails the value is refused; the
        // raw characters are not stored in its place.
        if (value.isString()) {
            if (std::optional<QByteArray> bytes = zqDecodeLenientBase64(value.stringView()))
                return StoreValue(*bytes);
            return std::nullopt;
        }
        if (value.isBinary())
            return StoreValue(value.binary());
        if (value.isObject())
            return StoreValue(
                zqJSONStringUtf8(ZqJsonValue(applyJsonObjectDiff(heldObject(current), value.object())),
                                 false));
        return std::nullopt;
    case AttributeType::number:
        // Tested before the numbers so that true is stored as a Boolean and not as 1.
        if (value.isBool())
            return StoreValue(*value.toBool());
        // The integer form goes before the double one because a double holds whole numbers exactly
        // only up to 2^53: 9007199254740993 would otherwise be stored as 9007199254740992.
        if (const std::optional<qint64> number = value.toInt64())
            return StoreValue(*number);
        if (const std::optional<double> number = value.toDouble(); number && std::isfinite(*number))
            return StoreValue(*number);
        return std::nullopt;
    case AttributeType::optionalBoolean:
    case AttributeType::boolean:
        return booleanOf(value);
    case AttributeType::date:
        if (const std::optional<QDateTime> date = syncDateFromDayNumber(value))
            return StoreValue(*date);
        return std::nullopt;
    case AttributeType::decimal:
        if (const std::optional<Decimal> amount = syncDecimalValue(value))
            return StoreValue(*amount);
        // Reached only when syncDecimalValue gave nothing. Unlike the other number types, a
        // decimal answers unreadable text with an empty value and not with nullopt, so the change
        // still takes effect.
        if (value.isString()) {
            // Text that is no number clears the amount, as an empty field would.
            const std::optional<Decimal> parsed = Decimal::fromString(value.stringView());
            return parsed ? StoreValue(*parsed) : StoreValue();
        }
        return std::nullopt;
    case AttributeType::integer16:
        return integerOf(value, -32768, 32767);
    case AttributeType::integer64:
        return integerOf(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case AttributeType::float32:
        // The value stays a double and is not rounded to float; only its magnitude is checked.
        // 1e39 is refused, since the largest float is about 3.4e38.
        if (const std::optional<double> number = value.toDouble();
            number && std::isfinite(*number) && std::abs(*number) <= std::numeric_limits<float>::max())
            return StoreValue(*number);
        return std::nullopt;
    }
    return std::nullopt;
}
