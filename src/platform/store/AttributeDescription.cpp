// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/AttributeDescription.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Translates attribute types to and from their names, and converts store values to the form an
// attribute of a given type holds. Both name lookups scan the same table, so the two directions
// cannot disagree. Conversion branches on the target type in coerce() and writes its result
// through accept(). Boolean and integer targets share integralOf(), so there a number of another
// kind passes if it is whole and in range. No mutable state is kept between calls.
struct TypeName {
    AttributeType type;
    QStringView name;
};

// Each enumerator needs a row here: a type without one would get an empty name and could not be
// found by name.
constexpr TypeName typeNames[] = {
    {AttributeType::text, u"text"},
    {AttributeType::number, u"number"},
    {AttributeType::optionalBoolean, u"optionalBoolean"},
    {AttributeType::date, u"date"},
    {AttributeType::decimal, u"decimal"},
    {AttributeType::data, u"data"},
    {AttributeType::boolean, u"boolean"},
    {AttributeType::integer16, u"integer16"},
    {AttributeType::integer64, u"integer64"},
    {AttributeType::float32, u"float32"},
};

// The value as a whole number if nothing is lost by it: true gives 1 and 3.0 gives 3, while 3.5, a
// text or nil gives nullopt.
std::optional<std::int64_t> integralOf(const StoreValue &value)
{
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return value.toBool() ? 1 : 0;
    case StoreValue::Kind::integer:
        return value.toInt64();
    case StoreValue::Kind::real: {
        const double d = value.toDouble();
        // The cast is undefined for a double outside the 64-bit range, so the limit sits just
        // below 2^63 (about 9.223e18). Infinities and NaN are turned away by the first test.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
        return std::nullopt;
    }
    case StoreValue::Kind::decimal: {
        const Decimal &dec = value.toDecimal();
        const std::optional<std::int64_t> whole = dec.toInt64();
        // The way back decides whether the decimal was whole: 2.5 cannot equal a decimal made from
        // an integer, whatever toInt64() answers for it.
        if (whole && Decimal::fromInt64(*whole) == dec)
            return whole;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Writes `result` only on success; a refused value leaves the caller's old content in place, as
// coerceForAttribute() promises.
bool accept(bool ok, const StoreValue &value, StoreValue &result)
{
    if (ok)
        result = value;
    return ok;
}

} // namespace

QString attributeTypeName(AttributeType type)
{
    for (const TypeName &entry : typeNames) {
        if (entry.type == type)
            return entry.name.toString();
    }
    return {};
}

// The match is exact and case-sensitive: "integer16" is found, "Integer16" gives nullopt.
std::optional<AttributeType> attributeTypeFromName(QStringView name)
{
    for (const TypeName &entry : typeNames) {
        if (entry.name == name)
            return entry.type;
    }
    return std::nullopt;
}

bool isScalar(AttributeType type)
{
    return type == AttributeType::boolean || type == AttributeType::integer16
           || type == AttributeType::integer64 || type == AttributeType::float32;
}

namespace
{

bool coerce(const AttributeDescription &attribute, const StoreValue &value, StoreValue &result)
{
    if (value.isNull()) {
        // Nil passes unchanged for the optional types and is refused for the scalar ones. The
        // branches below can rely on a value being present.
        return accept(!isScalar(attribute.type), value, result);
    }
    const StoreValue::Kind kind = value.kind();
    switch (attribute.type) {
    case AttributeType::text:
        return accept(kind == StoreValue::Kind::text, value, result);
    case AttributeType::date:
        return accept(kind == StoreValue::Kind::date, value, result);
    case AttributeType::data:
        return accept(kind == StoreValue::Kind::data, value, result);
    case AttributeType::decimal:
        switch (kind) {
        case StoreValue::Kind::decimal:
            return accept(true, value, result);
        case StoreValue::Kind::integer:
            return accept(true, StoreValue(Decimal::fromInt64(value.toInt64())), result);
        case StoreValue::Kind::boolean:
            return accept(true, StoreValue(Decimal::fromInt64(value.toBool() ? 1 : 0)), result);
        case StoreValue::Kind::real:
            // The conversion from a double can fail, and the value is then refused instead of
            // being replaced by some default.
            if (const std::optional<Decimal> d = Decimal::fromDouble(value.toDouble()))
                return accept(true, StoreValue(*d), result);
            return false;
        default:
            return false;
        }
    case AttributeType::boolean:
    case AttributeType::optionalBoolean: {
        const std::optional<std::int64_t> whole = integralOf(value);
        // Only 0 and 1 count as Booleans: 1.0 or the decimal 1 becomes true, but 2 is refused and
        // not taken for true.
        if (!whole || (*whole != 0 && *whole != 1))
            return false;
        return accept(true, StoreValue(*whole == 1), result);
    }
    case AttributeType::integer16: {
        const std::optional<std::int64_t> whole = integralOf(value);
        // The range is checked on the 64-bit number, before anything could wrap: 32767 passes,
        // 32768 is refused.
        if (!whole || *whole < std::numeric_limits<std::int16_t>::min()
            || *whole > std::numeric_limits<std::int16_t>::max())
            return false;
        return accept(true, StoreValue(*whole), result);
    }
    case AttributeType::integer64: {
        const std::optional<std::int64_t> whole = integralOf(value);
        return whole && accept(true, StoreValue(*whole), result);
    }
    case AttributeType::float32:
    case AttributeType::number:
        switch (kind) {
        case StoreValue::Kind::boolean:
            // A number attribute keeps the kind it is given, so true stays a Boolean there;
            // float32 turns it into the real 1.0.
            return accept(true,
                          attribute.type == AttributeType::number ? value
                                                                  : StoreValue(value.toBool() ? 1.0 : 0.0),
                          result);
        case StoreValue::Kind::integer:
            return accept(true,
                          attribute.type == AttributeType::number
                              ? value
                              : StoreValue(static_cast<double>(value.toInt64())),
                          result);
        case StoreValue::Kind::real:
            // The detour through float rounds to what 32 bits can hold: 0.1 becomes about
            // 0.100000001, so the value equals one that was really kept as a float.
            return accept(true,
                          attribute.type == AttributeType::float32
                              ? StoreValue(static_cast<double>(static_cast<float>(value.toDouble())))
                              : value,
                          result);
        case StoreValue::Kind::decimal:
            if (attribute.type == AttributeType::number) {
                // A whole decimal becomes an integer, which keeps 9007199254740993 exact where a
                // double would round it to 9007199254740992. One with a fraction, such as 2.5,
                // goes on to the double below.
                if (const std::optional<std::int64_t> whole = integralOf(value))
                    return accept(true, StoreValue(*whole), result);
            }
            return accept(true, StoreValue(value.toDecimal().toDouble()), result);
        default:
            return false;
        }
    }
    return false;
}

} // namespace

bool coerceForAttribute(const AttributeDescription &attribute, const StoreValue &value, StoreValue &result)
{
    return coerce(attribute, value, result);
}
