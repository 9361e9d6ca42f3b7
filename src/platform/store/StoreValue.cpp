// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/StoreValue.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

// Builds, converts and prints values whose kind is the index of the alternative the variant holds,
// so the order of Kind and that of the variant's types must match. Dates are brought to UTC on the
// way in, and the conversions switch on kind() before using the getter of that kind, because
// std::get throws for any other.
StoreValue::StoreValue(const StoreValue &other) = default;

StoreValue::StoreValue(StoreValue &&other) noexcept = default;

StoreValue &StoreValue::operator=(const StoreValue &other) = default;

StoreValue &StoreValue::operator=(StoreValue &&other) noexcept = default;

StoreValue::~StoreValue() = default;

StoreValue::StoreValue(const QDateTime &value)
{
    // An invalid date leaves the variant at its first alternative, so the value is nil and not a
    // date.
    if (value.isValid())
        m_value = value.toUTC();
}

bool StoreValue::isNumeric() const
{
    const Kind k = kind();
    return k == Kind::boolean || k == Kind::integer || k == Kind::real || k == Kind::decimal;
}

QVariant StoreValue::toVariant() const
{
    switch (kind()) {
    case Kind::null:
        return {};
    case Kind::boolean:
        return toBool();
    case Kind::integer:
        // The cast makes the variant carry qint64, a type fromVariant() accepts, even where
        // std::int64_t is a different type of the same width.
        return QVariant::fromValue(static_cast<qint64>(toInt64()));
    case Kind::real:
        return toDouble();
    case Kind::decimal:
        return QVariant::fromValue(toDecimal());
    case Kind::text:
        return toText();
    case Kind::data:
        return toData();
    case Kind::date:
        return toDate();
    }
    return {};
}

StoreValue StoreValue::fromVariant(const QVariant &variant)
{
    if (!variant.isValid() || variant.isNull())
        return {};
    // Decimal is no built-in Qt type and its id is assigned at run time, so it cannot be a case
    // label below.
    if (variant.metaType() == QMetaType::fromType<Decimal>())
        return variant.value<Decimal>();
    switch (variant.metaType().id()) {
    case QMetaType::Bool:
        return variant.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return static_cast<std::int64_t>(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return variant.toDouble();
    case QMetaType::QString:
        return variant.toString();
    case QMetaType::QByteArray:
        return variant.toByteArray();
    case QMetaType::QDateTime:
        return variant.toDateTime();
    default:
        return variant.toString();
    }
}

std::optional<Decimal> StoreValue::decimalOrNone() const
{
    switch (kind()) {
    case Kind::decimal:
        return toDecimal();
    case Kind::integer:
        return Decimal::fromInt64(toInt64());
    // A double gives none as well: only exact kinds are read as a decimal.
    default:
        return std::nullopt;
    }
}

QString StoreValue::description() const
{
    switch (kind()) {
    case Kind::null:
        return u"nil"_s;
    case Kind::boolean:
        return toBool() ? u"1"_s : u"0"_s;
    case Kind::integer:
        return QString::number(toInt64());
    case Kind::real:
        // 17 significant digits are enough to tell any two doubles apart.
        return QString::number(toDouble(), 'g', 17);
    case Kind::decimal:
        return toDecimal().toString();
    case Kind::text: {
        QString escaped = toText();
        // Backslashes go first, or those added before the quotes would be doubled: a"b is shown as
        // "a\"b".
        escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        return u'"' + escaped + u'"';
    }
    case Kind::data:
        return u"<"_s + QString::number(toData().size()) + u" bytes>"_s;
    case Kind::date:
        // Seconds since 1970 with the milliseconds as decimals: 1500 ms is shown as 1.500.
        return u"CAST("_s + QString::number(toDate().toMSecsSinceEpoch() / 1000.0, 'f', 3)
               + u", \"NSDate\")"_s;
    }
    return {};
}

bool operator==(const StoreValue &a, const StoreValue &b)
{
    // The variant compares the alternative first, so integer 1 and double 1.0 differ, as do nil
    // and an empty text.
    return a.m_value == b.m_value;
}
