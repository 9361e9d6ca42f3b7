// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/DecimalExtensions.h"

#include "foundation/ZqJsonValue.h"
#include "foundation/ZqLogger.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMetaType>

#include <array>
#include <charconv>
#include <cmath>

namespace
{

// The value's description as the warning shows it: lists and maps as compact JSON, other values as
// QDebug prints them.
QString describe(const QVariant &value)
{
    const int typeId = value.metaType().id();
    if (typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList)
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toList()).toJson(QJsonDocument::Compact));
    if (typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash)
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toMap()).toJson(QJsonDocument::Compact));
    // The temporary QDebug writes into text through the pointer and is destroyed at the end of the
    // statement, so text is complete when it is returned.
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

// Shared by both conversions below, so the line names zqDecimalNumberFromAny also for a value that
// came in through zqDecimalNumberFromJson. The description is appended whole, so the value's
// content appears in the log.
void logUnsupported(const QString &typeName, const QString &description)
{
    const QString message = QStringLiteral("zqDecimalNumberFromAny: Unsupported type ") + typeName
                            + QStringLiteral(" for value=") + description;
    ZqLogger &logger = zqLog();
    logger.handler().log(ZqLogLevel_warning,
                         "Libs/Extensions/decimal",
                         "zqDecimalNumberFromAny",
                         __LINE__,
                         logger.context(),
                         message,
                         QVariant());
}

} // namespace

std::optional<Decimal> zqDecimalNumberFromAny(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    const QMetaType type = value.metaType();
    // Decimal is a custom type whose id Qt assigns at run time, so it cannot be a case label and
    // is compared before the switch.
    if (type == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (type.id()) {
    case QMetaType::QString:
        return Decimal::fromLeadingText(value.toString());
    case QMetaType::Bool:
        return Decimal::fromInt64(value.toBool() ? 1 : 0);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Widening to 64 bits loses nothing for these types. A QChar has a type id of its own, is
        // not among them and ends in the warning.
        return Decimal::fromInt64(value.toLongLong());
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Exact also above the signed range: through the digits.
        return Decimal::fromString(QString::number(value.toULongLong()));
    case QMetaType::Float: {
        // By the float's own shortest text: 19.99f is 19.99, not the double 19.989999771118164.
        const float number = value.toFloat();
        if (!std::isfinite(number))
            return std::nullopt;
        // The shortest text of a float, such as -1.1754944e-38, is far shorter than 32 characters,
        // so the conversion cannot run out of room and result.ec is not looked at.
        std::array<char, 32> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
        // std::to_chars writes no terminating null; the length comes from result.ptr.
        return Decimal::fromString(QString::fromLatin1(buffer.data(), result.ptr - buffer.data()));
    }
    case QMetaType::Double:
        return Decimal::fromDouble(value.toDouble());
    default:
        break;
    }
    logUnsupported(QString::fromLatin1(type.name()), describe(value));
    return std::nullopt;
}

std::optional<Decimal> zqDecimalNumberFromJson(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
        return std::nullopt;
    case ZqJsonValue::Kind::boolean:
        return Decimal::fromInt64(value.toBool().value_or(false) ? 1 : 0);
    case ZqJsonValue::Kind::integer:
    case ZqJsonValue::Kind::number:
        // Exact digits, whether read from text or made in code.
        return Decimal::fromString(value.numberText());
    case ZqJsonValue::Kind::real:
        return Decimal::fromDouble(value.toDouble().value_or(0));
    case ZqJsonValue::Kind::string:
        // Trailing text is tolerated, so "3 EUR" gives 3.
        return Decimal::fromLeadingText(value.stringView());
    case ZqJsonValue::Kind::null:
        logUnsupported(QStringLiteral("null"), value.description());
        return std::nullopt;
    case ZqJsonValue::Kind::binary:
        logUnsupported(QStringLiteral("binary"), value.description());
        return std::nullopt;
    case ZqJsonValue::Kind::array:
        logUnsupported(QStringLiteral("array"), value.description());
        return std::nullopt;
    case ZqJsonValue::Kind::object:
        logUnsupported(QStringLiteral("object"), value.description());
        return std::nullopt;
    }
    // The switch has no default, so a compiler that checks enum switches can point out a Kind
    // added without a case. A value that matches no case ends here, without a log line.
    return std::nullopt;
}

std::optional<Decimal> zqDecimalNumberWithString(QStringView text)
{
    return Decimal::fromLeadingText(text);
}
