// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonValue.h"

#include <optional>
#include <type_traits>
#include <utility>

// Why a value could not pass through ZqAnyCodable: a JSON value of no known kind (decoding), or a held
// value of no JSON kind (encoding). debugDescription() is "Unsupported type" or "Unsupported type: <name>".
class ZqAnyCodableError : public UserFacingError
{
public:
    enum class Case { dataCorrupted, invalidValue };

    ZqAnyCodableError(Case errorCase, const QString &debugDescription);

    Case errorCase() const { return m_case; }

    const QString &debugDescription() const { return message(); }

private:
    Case m_case;
};

// Holds one value of a kind not known in advance, so records can carry it as a field. Holds the null
// marker, text, integers, doubles, Booleans, and objects and arrays of these; decoding and encoding fix
// which kind a JSON value becomes and back. Plain value; any thread.
class ZqAnyCodable
{
public:
    ZqAnyCodable() = default;

    explicit ZqAnyCodable(ZqJsonValue value)
        : value(std::move(value))
    {
    }

    // The holder of a parsed JSON value: null gives the null marker, a string stays text (also when it
    // reads like a number), a number that is an integer in the 64-bit range gives an integer, any other
    // number a double, true/false a Boolean; objects and arrays hold plain values at every depth.
    // Throws ZqAnyCodableError (dataCorrupted, "Unsupported type") for nil, binary data or a number too
    // large for a double.
    static ZqAnyCodable decode(const ZqJsonValue &json);

    // The JSON value to write. Members and elements pass through zqUnwrapOptional first, so a nil member
    // is written as null. Throws ZqAnyCodableError (invalidValue, "Unsupported type: <name>") for a held
    // value outside the kinds above: nil itself, binary data or a non-finite double.
    ZqJsonValue encode() const;

    friend bool operator==(const ZqAnyCodable &, const ZqAnyCodable &) = default;

    ZqJsonValue value = ZqJsonValue::null();
};

// An empty optional (nil) becomes the null marker; any other value is returned unchanged.
ZqJsonValue zqUnwrapOptional(const ZqJsonValue &value);

// Optionals of any depth are unwrapped all the way: an empty one at any level gives the null marker.
template <typename T> ZqJsonValue zqUnwrapOptional(const std::optional<T> &value)
{
    if (!value)
        return ZqJsonValue::null();
    if constexpr (std::is_constructible_v<ZqJsonValue, const T &>)
        return zqUnwrapOptional(ZqJsonValue(*value));
    else
        return zqUnwrapOptional(*value);
}
