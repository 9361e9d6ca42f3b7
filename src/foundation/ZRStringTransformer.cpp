// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRStringTransformer.h"

#include "foundation/Decimal.h"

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

QVariant ZRUppercaseTransformer::transformedValue(const QVariant &value) const
{
    return zrTransformerText(value).toUpper();
}
