// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRStringTransformer.h"

#include "foundation/Decimal.h"
#include "foundation/NimStringExtensions.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

QString zrTransformerText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

bool zrTransformerBool(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return toBool(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return !value.value<Decimal>().isZero();
    return toBool(zrTransformerText(value));
}

QVariant ZRStringTransformer::transformedValue(const QVariant &value) const
{
    return zrTransformerText(value);
}

QVariant ZRUppercaseTransformer::transformedValue(const QVariant &value) const
{
    return zrTransformerText(value).toUpper();
}

QVariant ZRIntegerNumberTransformer::transformedValue(const QVariant &value) const
{
    return zrTransformerText(value);
}

std::optional<QVariant> ZRIntegerNumberTransformer::reverseTransformedValue(const QVariant &value) const
{
    return QVariant(qlonglong(toInt(zrTransformerText(value))));
}

QVariant ZRYESTransformer::transformedValue(const QVariant &value) const
{
    return zrTransformerBool(value);
}

QVariant ZRNOTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return true;
    return !zrTransformerBool(value);
}
