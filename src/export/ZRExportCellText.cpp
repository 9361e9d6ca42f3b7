// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportCellText.h"

#include "foundation/Decimal.h"
#include "foundation/ZRShortDateTransformer.h"

#include <QDateTime>
#include <QUrl>

using namespace Qt::StringLiterals;

// Turns a cell's value into text by testing the QVariant for exact types one after the other, with
// the general string conversion as the last resort. The form without symbols reads them from the
// default locale and calls the other, while amounts go through the same append function that
// writers can call directly. Formula guarding is a separate step, which no conversion here
// applies.
QString zqExportCellText(const QVariant &value)
{
    return zqExportCellText(value, ZRDecimalTransformer::NumberSymbols::of(QLocale()));
}

QString zqExportCellText(const QVariant &value, const ZRDecimalTransformer::NumberSymbols &numbers)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QDateTime>() || type == QMetaType::fromType<QDate>()) {
        static const ZRShortDateTransformer shortDate;
        return shortDate.transformedValue(value).toString();
    }
    if (type == QMetaType::fromType<Decimal>()) {
        ZRDecimalTransformer::NumberText text;
        // The type test above is what makes this cast valid, since constData() is an untyped
        // pointer.
        zqAppendExportAmountText(text, *static_cast<const Decimal *>(value.constData()), numbers);
        return QString(reinterpret_cast<const QChar *>(text.constData()), text.size());
    }
    if (type == QMetaType::fromType<QString>())
        return value.toString();
    if (type == QMetaType::fromType<QByteArray>()) {
        const QByteArray bytes = value.toByteArray();
        // The check is a round trip: invalid bytes decode to U+FFFD, which encodes differently. A
        // single byte 0xFF comes back as the three bytes EF BF BD, so the comparison fails and the
        // cell stays empty.
        const QString text = QString::fromUtf8(bytes);
        // Bytes that are no UTF-8 text give an empty cell, never replacement characters.
        return text.toUtf8() == bytes ? text : QString();
    }
    if (type == QMetaType::fromType<QUrl>())
        return value.toUrl().toString(QUrl::FullyEncoded);
    // Must come before the general conversion, which would give "true" or "false".
    if (type == QMetaType::fromType<bool>())
        return value.toBool() ? u"1"_s : u"0"_s;
    if (value.canConvert<QString>())
        return value.toString();
    return {};
}

void zqAppendExportAmountText(ZRDecimalTransformer::NumberText &text,
                              const Decimal &amount,
                              const ZRDecimalTransformer::NumberSymbols &numbers)
{
    // As ZRDecimalTransformer shows amounts: grouping, two fraction digits.
    ZRDecimalTransformer::appendNumber(text, amount, 2, true, numbers);
}

QString zqFormulaGuarded(const QString &text)
{
    // front() requires a non-empty string, so the empty text leaves first.
    if (text.isEmpty())
        return text;
    // Only the first character decides: "-5 %" becomes "'-5 %", while "a=b" is returned unchanged.
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return u'\'' + text;
    default:
        return text;
    }
}
