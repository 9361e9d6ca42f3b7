// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAnyCodable.h"

#include "foundation/ZqLocalizedString.h"

#include <cmath>

namespace
{

// Type names as the error texts give them.
QString typeName(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
        return QStringLiteral("Optional<Any>");
    case ZqJsonValue::Kind::binary:
        return QStringLiteral("Data");
    case ZqJsonValue::Kind::real:
    case ZqJsonValue::Kind::number:
        return QStringLiteral("Double");
    default:
        return QStringLiteral("Any");
    }
}

[[noreturn]] void throwUnsupported(const ZqJsonValue &value)
{
    throw ZqAnyCodableError(ZqAnyCodableError::Case::invalidValue,
                            QStringLiteral("Unsupported type: ") + typeName(value));
}

ZqJsonValue decodeValue(const ZqJsonValue &json)
{
    switch (json.kind()) {
    case ZqJsonValue::Kind::null:
    case ZqJsonValue::Kind::string:
    case ZqJsonValue::Kind::boolean:
    case ZqJsonValue::Kind::integer:
        return json;
    case ZqJsonValue::Kind::real:
    case ZqJsonValue::Kind::number: {
        // Integers are tried before doubles.
        if (const std::optional<qint64> integer = json.toInt64())
            return ZqJsonValue(static_cast<long long>(*integer));
        const double d = *json.toDouble();
        if (json.kind() == ZqJsonValue::Kind::number && !std::isfinite(d))
            break; // number text beyond the range of a double
        return ZqJsonValue(d);
    }
    case ZqJsonValue::Kind::array: {
        ZqJsonValue::Array elements;
        elements.reserve(json.array().size());
        for (const ZqJsonValue &element : json.array())
            elements.push_back(decodeValue(element));
        return ZqJsonValue(std::move(elements));
    }
    case ZqJsonValue::Kind::object: {
        ZqJsonValue::Object members;
        for (const auto &[key, member] : json.object())
            members.emplace(key, decodeValue(member));
        return ZqJsonValue(std::move(members));
    }
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::binary:
        break;
    }
    throw ZqAnyCodableError(ZqAnyCodableError::Case::dataCorrupted, QStringLiteral("Unsupported type"));
}

ZqJsonValue encodeValue(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::null:
    case ZqJsonValue::Kind::string:
    case ZqJsonValue::Kind::integer:
    case ZqJsonValue::Kind::boolean:
        return value;
    case ZqJsonValue::Kind::real:
        if (!std::isfinite(*value.toDouble()))
            throwUnsupported(value); // JSON has no form for it
        return value;
    case ZqJsonValue::Kind::number: {
        // Exact number text (read, not decoded) is written as the integer or double it stands for.
        if (const std::optional<qint64> integer = value.toInt64())
            return ZqJsonValue(static_cast<long long>(*integer));
        const double d = *value.toDouble();
        if (!std::isfinite(d))
            throwUnsupported(value);
        return ZqJsonValue(d);
    }
    case ZqJsonValue::Kind::array: {
        ZqJsonValue::Array elements;
        elements.reserve(value.array().size());
        for (const ZqJsonValue &element : value.array())
            elements.push_back(encodeValue(zqUnwrapOptional(element)));
        return ZqJsonValue(std::move(elements));
    }
    case ZqJsonValue::Kind::object: {
        ZqJsonValue::Object members;
        for (const auto &[key, member] : value.object())
            members.emplace(key, encodeValue(zqUnwrapOptional(member)));
        return ZqJsonValue(std::move(members));
    }
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::binary:
        break;
    }
    throwUnsupported(value);
}

} // namespace

ZqAnyCodableError::ZqAnyCodableError(Case errorCase, const QString &debugDescription)
    : UserFacingError(
        errorCase == Case::dataCorrupted ? QStringLiteral("dataCorrupted") : QStringLiteral("invalidValue"),
        zqLocalized(errorCase == Case::dataCorrupted ? QStringLiteral("error.anyCodable.dataCorrupted")
                                                     : QStringLiteral("error.anyCodable.invalidValue")),
        debugDescription)
    , m_case(errorCase)
{
}

ZqAnyCodable ZqAnyCodable::decode(const ZqJsonValue &json)
{
    return ZqAnyCodable(decodeValue(json));
}

ZqJsonValue ZqAnyCodable::encode() const
{
    return encodeValue(value);
}

ZqJsonValue zqUnwrapOptional(const ZqJsonValue &value)
{
    return value.isNil() ? ZqJsonValue::null() : value;
}
