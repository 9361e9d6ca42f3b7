// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRDecimalTransformer.h"

#include "foundation/DecimalDigits.h"
#include "foundation/DecimalExtensions.h"
#include "foundation/NimStringExtensions.h"
#include "foundation/ZRRegex.h"
#include "foundation/ZRStringTransformer.h"
#include "foundation/ZRValueTransformerServices.h"

#include <QVarLengthArray>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// The number inside a typed text: an optional sign, then digits with apostrophes, commas and points.
constexpr auto numberPattern = uR"([\+\-]?[\d\'\,\.]+)";

// The two failures stay apart because they show differently: displayOfNoNumber() turns noValue
// into an empty text and notANumber into an invalid QVariant.
enum class NumberReading { noValue, number, notANumber };

// A stored value as a number. Texts and other types are not numbers: they show as nothing.
NumberReading readNumber(const QVariant &value, Decimal &number)
{
    if (!value.isValid() || value.isNull())
        return NumberReading::noValue;
    // Decimal is no built-in meta type, so its id is not a constant that could be a case label
    // below; it has to be compared separately.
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
        // The output parameter is written only on paths that return NumberReading::number, so
        // callers must check the result before they use it.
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
int fractionDigitsOf(const QString &pattern)
{
    // For "#,##0.00" the point is at index 5 of 8 characters, which gives 8 - 5 - 1 = 2; a pattern
    // without a point gives 0.
    const qsizetype point = pattern.indexOf(u'.');
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

QVariant formatted(const QVariant &value, const QString &pattern)
{
    Decimal number;
    if (const NumberReading reading = readNumber(value, number); reading != NumberReading::number)
        return displayOfNoNumber(reading);
    // The pattern decides only the grouping and the number of fraction digits. The characters come
    // from the default QLocale, so under a German one "#,##0.00" shows 1234.5 as "1.234,50".
    return ZRDecimalTransformer::formatNumber(number,
                                              fractionDigitsOf(pattern),
                                              pattern.contains(u','),
                                              QLocale());
}

std::optional<QString> libraryCurrency()
{
    // Asked anew on each call, with nothing cached here. The callback may be unset, and calling an
    // empty one would throw, hence the test before it.
    const ZRTransformerLibraryValues values = ZRTransformerLibraryValues::installed();
    return values.currency ? values.currency() : std::nullopt;
}

} // namespace

ZRDecimalTransformer::NumberSymbols ZRDecimalTransformer::NumberSymbols::of(const QLocale &locale)
{
    // The order must match the members of NumberSymbols: all four are QStrings, so a swapped pair
    // would still compile and only show up as wrong text.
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
    // Gathered in room of its own, so that the text is made once.
    NumberText text;
    appendNumber(text, number, fractionDigits, grouping, symbols);
    // The size is passed explicitly because appendNumber() writes no terminating zero.
    return QString(reinterpret_cast<const QChar *>(text.constData()), text.size());
}

void ZRDecimalTransformer::appendNumber(NumberText &text,
                                        const Decimal &number,
                                        int fractionDigits,
                                        bool grouping,
                                        const NumberSymbols &symbols)
{
    // Rounding comes before the split into digits so that a carry reaches the integer part and its
    // grouping: 999.996 with two digits becomes 1000.00 and shows as "1,000.00". The sign below is
    // likewise taken from the rounded value.
    const Decimal rounded = number.rounded(fractionDigits, Decimal::Rounding::bankers);
    const DecimalDigits digits(rounded);
    const std::string_view integer = digits.integer();
    const std::string_view fraction = digits.fraction();
    // Locales with their own digits (Arabic, Persian, ...) write them in place of 0-9.
    const char16_t zero = symbols.zeroDigit.size() == 1 ? symbols.zeroDigit[0].unicode() : u'0';

    const auto append = [&text](const QString &symbol) {
        text.append(reinterpret_cast<const char16_t *>(symbol.utf16()), symbol.size());
    };
    // Relies on a locale's ten digits being consecutive code points: with the Arabic zero U+0660,
    // '5' becomes U+0665. A zero digit that takes more than one UTF-16 unit falls back to ASCII
    // digits above.
    const auto appendDigit = [&text, zero](char digit) { text.append(char16_t(zero + (digit - '0'))); };
    if (rounded.isNegative())
        append(symbols.negativeSign);
    const std::size_t integerSize = integer.size();
    // With the seven digits of 1234567, the remaining count is a multiple of three at i = 1 (6
    // left) and i = 4 (3 left), giving "1,234,567". The test i > 0 prevents a leading separator,
    // as in "123".
    for (std::size_t i = 0; i < integerSize; ++i) {
        // A separator before every third digit from the right.
        if (grouping && i > 0 && (integerSize - i) % 3 == 0)
            append(symbols.groupSeparator);
        appendDigit(integer[i]);
    }
    if (fractionDigits > 0) {
        append(symbols.decimalPoint);
        for (const char digit : fraction)
            appendDigit(digit);
        // Fills up to the requested width: a fraction of "5" with two digits gets one zero, and an
        // empty fraction gets two.
        for (qsizetype i = qsizetype(fraction.size()); i < fractionDigits; ++i)
            appendDigit('0');
    }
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

    // Later matches are ignored, so of "12,50/3" only "12,50" is read. Apostrophes can only group,
    // so they go before the separators are unified.
    QString number = matches.first();
    number.remove(u'\'');
    number.replace(u',', u'.');
    // The last separator, whichever was typed, is the decimal one; all earlier ones group digits.
    const QStringList parts = number.split(u'.');
    // "1.234,56" has become "1.234.56" and splits into 1, 234 and 56; all but the last part are
    // joined to "1234", and the result is "1234.56". A leading sign stays in the first part.
    if (parts.size() >= 2)
        number = parts.mid(0, parts.size() - 1).join(QString()) + u'.' + parts.last();
    return zqDecimalNumberWithString(number);
}

QVariant ZRDecimalTransformer::transformedValue(const QVariant &value) const
{
    // myFormatString() is virtual, so a subclass changes the digits shown by overriding the
    // pattern alone.
    return formatted(value, myFormatString());
}

std::optional<QVariant> ZRDecimalTransformer::reverseTransformedValue(const QVariant &value) const
{
    const auto number = parseLenient(value);
    // The returned optional is engaged in both cases; a text without a number gives an invalid
    // QVariant inside it, not nullopt.
    return number ? QVariant::fromValue(*number) : QVariant();
}

std::optional<Decimal> ZRAmountTransformer::parseAmount(const QVariant &value, const QString &pattern)
{
    const std::optional<Decimal> number = parseLenient(value);
    if (!number)
        return std::nullopt;
    // Rounded as formatNumber() rounds what it shows.
    return number->rounded(fractionDigitsOf(pattern), Decimal::Rounding::bankers);
}

std::optional<QVariant> ZRAmountTransformer::reverseTransformedValue(const QVariant &value) const
{
    const auto number = parseAmount(value, myFormatString());
    return number ? QVariant::fromValue(*number) : QVariant();
}

QVariant ZRAmountMagicTransformer::transformedValue(const QVariant &value) const
{
    // A map without a "value" entry yields an invalid QVariant here, which then shows as an empty
    // text like any missing value.
    if (value.typeId() == QMetaType::QVariantMap)
        return ZRAmountTransformer::transformedValue(value.toMap().value(u"value"_s));
    return ZRAmountTransformer::transformedValue(value);
}

std::optional<QVariant> ZRAmountMagicTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QString text = zrTransformerText(value);
    // The number is settled first: a text that names a currency but holds no number gives an
    // invalid QVariant, never a map with a code alone.
    const auto number = parseAmount(value, myFormatString());
    if (!number)
        return QVariant();
    std::optional<QString> code;
    // Without installed finders the code stays empty and the bare number is returned. The finder
    // gets the whole typed text, not just the matched number, and the library's currency along
    // with it.
    if (const auto finders = ZRTextFinders::installed())
        code = finders->firstCurrencyCodeInText(text, libraryCurrency());
    if (!code)
        return QVariant::fromValue(*number);
    return QVariantMap{{u"value"_s, QVariant::fromValue(*number)}, {u"currencyCode"_s, *code}};
}

QVariant ZRAmountDefaultCurrencyTransformer::transformedValue(const QVariant &value) const
{
    const QVariant amount = ZRAmountTransformer::transformedValue(value);
    // The base class gives an invalid QVariant for a value that is no number, such as a text; this
    // class shows an empty text instead, without a currency code.
    if (!amount.isValid())
        return QString();
    const auto currency = libraryCurrency();
    // With no library currency the plain amount is shown, with no space in front.
    if (!currency)
        return amount;
    return QString(*currency + QChar(0x00A0) + amount.toString());
}
