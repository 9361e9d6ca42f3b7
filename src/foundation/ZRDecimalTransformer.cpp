// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRDecimalTransformer.h"

#include "foundation/DecimalExtensions.h"
#include "foundation/NimStringExtensions.h"
#include "foundation/ZRRegex.h"
#include "foundation/ZRStringTransformer.h"
#include "foundation/ZRValueTransformerServices.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// The number inside a typed text: an optional sign, then digits with apostrophes, commas and points.
constexpr auto numberPattern = uR"([\+\-]?[\d\'\,\.]+)";

enum class NumberReading { noValue, number, notANumber };

// A stored value as a number. Texts and other types are not numbers: they show as nothing.
NumberReading readNumber(const QVariant &value, Decimal &number)
{
    if (!value.isValid() || value.isNull())
        return NumberReading::noValue;
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        number = value.value<Decimal>();
        return NumberReading::number;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto converted = zqDecimalNumberFromAny(value)) {
            number = *converted;
            return NumberReading::number;
        }
        return NumberReading::notANumber;
    default:
        return NumberReading::notANumber;
    }
}

// What a field shows for a value that is no number: an empty text for no value, nothing for the rest.
QVariant displayOfNoNumber(NumberReading reading)
{
    return reading == NumberReading::noValue ? QVariant(QString()) : QVariant();
}

// Patterns of the form "#,##0.00": grouping when they hold a ",", as many fraction digits as follow the ".".
QVariant formatted(const QVariant &value, const QString &pattern)
{
    Decimal number;
    if (const NumberReading reading = readNumber(value, number); reading != NumberReading::number)
        return displayOfNoNumber(reading);
    const qsizetype point = pattern.indexOf(u'.');
    const int fractionDigits = point < 0 ? 0 : int(pattern.size() - point - 1);
    return ZRDecimalTransformer::formatNumber(number, fractionDigits, pattern.contains(u','), QLocale());
}

std::optional<QString> libraryCurrency()
{
    const ZRTransformerLibraryValues values = ZRTransformerLibraryValues::installed();
    return values.currency ? values.currency() : std::nullopt;
}

} // namespace

ZRDecimalTransformer::NumberSymbols ZRDecimalTransformer::NumberSymbols::of(const QLocale &locale)
{
    return {locale.groupSeparator(), locale.decimalPoint(), locale.zeroDigit(), locale.negativeSign()};
}

QString ZRDecimalTransformer::formatNumber(const Decimal &number,
                                           int fractionDigits,
                                           bool grouping,
                                           const QLocale &locale)
{
    return formatNumber(number, fractionDigits, grouping, NumberSymbols::of(locale));
}

QString ZRDecimalTransformer::formatNumber(const Decimal &number,
                                           int fractionDigits,
                                           bool grouping,
                                           const NumberSymbols &symbols)
{
    const Decimal rounded = number.rounded(fractionDigits, Decimal::Rounding::bankers);
    const QString plain = rounded.abs().toString();
    const qsizetype point = plain.indexOf(u'.');
    const QStringView integer = point < 0 ? QStringView(plain) : QStringView(plain).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(plain).mid(point + 1);

    QString text;
    text.reserve(symbols.negativeSign.size() + integer.size() * (1 + symbols.groupSeparator.size())
                 + symbols.decimalPoint.size() + std::max<qsizetype>(fraction.size(), fractionDigits));
    if (rounded.isNegative())
        text += symbols.negativeSign;
    const qsizetype sign = text.size();
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator before every third digit from the right.
        if (grouping && i > 0 && (integer.size() - i) % 3 == 0)
            text += symbols.groupSeparator;
        text += integer[i];
    }
    if (fractionDigits > 0) {
        text += symbols.decimalPoint;
        text += fraction;
        for (qsizetype i = fraction.size(); i < fractionDigits; ++i)
            text += u'0';
    }

    // Locales with their own digits (Arabic, Persian, ...) write them in place of 0-9.
    const QString &zero = symbols.zeroDigit;
    if (zero.size() == 1 && zero[0] != u'0') {
        for (qsizetype i = sign; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c >= u'0' && c <= u'9')
                text[i] = QChar(zero[0].unicode() + (c.unicode() - u'0'));
        }
    }
    return text;
}

std::optional<Decimal> ZRDecimalTransformer::parseLenient(const QVariant &value)
{
    const QString text = strip(stripAllBlanks(zrTransformerText(value)));
    if (text.isEmpty())
        return std::nullopt;
    const auto regex =
        ZRRegex::regexWithPattern(QString::fromUtf16(numberPattern), ZRRegex::defaultOptions, true);
    const QStringList matches = regex->allStringMatchesinString(text);
    if (matches.isEmpty() || !isTrue(matches.first()))
        return std::nullopt;

    QString number = matches.first();
    number.remove(u'\'');
    number.replace(u',', u'.');
    // The last separator, whichever was typed, is the decimal one; all earlier ones group digits.
    const QStringList parts = number.split(u'.');
    if (parts.size() >= 2)
        number = parts.mid(0, parts.size() - 1).join(QString()) + u'.' + parts.last();
    return zqDecimalNumberWithString(number);
}

QVariant ZRDecimalTransformer::transformedValue(const QVariant &value) const
{
    return formatted(value, myFormatString());
}

std::optional<QVariant> ZRDecimalTransformer::reverseTransformedValue(const QVariant &value) const
{
    const auto number = parseLenient(value);
    return number ? QVariant::fromValue(*number) : QVariant();
}

QVariant ZRAmountMagicTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QVariantMap)
        return ZRAmountTransformer::transformedValue(value.toMap().value(u"value"_s));
    return ZRAmountTransformer::transformedValue(value);
}

std::optional<QVariant> ZRAmountMagicTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QString text = zrTransformerText(value);
    const auto number = parseLenient(value);
    if (!number)
        return QVariant();
    std::optional<QString> code;
    if (const auto finders = ZRTextFinders::installed())
        code = finders->firstCurrencyCodeInText(text, libraryCurrency());
    if (!code)
        return QVariant::fromValue(*number);
    return QVariantMap{{u"value"_s, QVariant::fromValue(*number)}, {u"currencyCode"_s, *code}};
}

QVariant ZRAmountDefaultCurrencyTransformer::transformedValue(const QVariant &value) const
{
    const QVariant amount = ZRAmountTransformer::transformedValue(value);
    if (!amount.isValid())
        return QString();
    const auto currency = libraryCurrency();
    if (!currency)
        return amount;
    return QString(*currency + QChar(0x00A0) + amount.toString());
}
