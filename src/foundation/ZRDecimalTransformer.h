// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/ZRValueTransformer.h"

#include <QLocale>
#include <QVarLengthArray>

// Amounts, exchange rates and percentages: shown with the current locale's separators and parsed
// leniently from what users type in European and US conventions ("1.234,56", "1'234.56", "EUR 12,50").
// Values are Decimal; no amount ever passes through a double.

// Shows a number with grouping and two fraction digits ("1,234.50"); no value shows "". Reads back the
// first number of the typed text, where the last "," or "." is the decimal separator and earlier ones
// group ("1.234,56", "1,234.56" and "1 234,56" are 1234.56; "1,234" is 1.234).
class ZRDecimalTransformer : public ZRValueTransformer
{
public:
    bool allowsReverseTransformation() const override { return true; }

    // A text, or an invalid QVariant for a value that is no number.
    QVariant transformedValue(const QVariant &value) const override;
    // A Decimal, or no value when the text holds no number.
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;

    // The number pattern of this class: "#,##0.00" (grouping, two fraction digits).
    virtual QString myFormatString() const { return QStringLiteral("#,##0.00"); }

    // The lenient reading of the text of any value; nullopt when it holds no number.
    static std::optional<Decimal> parseLenient(const QVariant &value);

    // `number` rounded half to even to `fractionDigits` digits, with the locale's decimal point, its
    // minus sign and, when `grouping`, its group separator between every three integer digits.
    static QString formatNumber(const Decimal &number,
                                int fractionDigits,
                                bool grouping,
                                const QLocale &locale);

    // What formatNumber() takes from a locale, read once for the many numbers of one run (a system
    // locale answers each question anew).
    struct NumberSymbols {
        QString groupSeparator;
        QString decimalPoint;
        QString zeroDigit;
        QString negativeSign;

        static NumberSymbols of(const QLocale &locale);
    };

    static QString formatNumber(const Decimal &number,
                                int fractionDigits,
                                bool grouping,
                                const NumberSymbols &symbols);

    // The same text appended to room the caller keeps, for a writer of many numbers that makes no text of
    // each.
    using NumberText = QVarLengthArray<char16_t, 64>;
    static void appendNumber(NumberText &text,
                             const Decimal &number,
                             int fractionDigits,
                             bool grouping,
                             const NumberSymbols &symbols);
};

// Exchange rates: five fraction digits ("1.08250").
class ZRExchangeTransformer : public ZRDecimalTransformer
{
public:
    QString myFormatString() const override { return QStringLiteral("#,##0.00000"); }
};

// Amounts: two fraction digits. A typed amount is read back as it then shows, rounded as its text is (to
// the digits of myFormatString()), so that what a document stores is what the list, the sidebar and every
// export show of it.
class ZRAmountTransformer : public ZRDecimalTransformer
{
public:
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;

    // The lenient reading, rounded half to even to the fraction digits of the number pattern it shows
    // with (an amount's "#,##0.00": two).
    static std::optional<Decimal> parseAmount(const QVariant &value, const QString &pattern);
};

// Amounts with a currency: reads back a typed currency beside the number ("12,50 €") as the map
// {"value": Decimal, "currencyCode": code}, or the bare number when the text names no currency. Shows
// such a map (or a bare number) as an amount.
class ZRAmountMagicTransformer : public ZRAmountTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;
};

// Amounts shown behind the current library's currency code and a no-break space ("EUR\u00a012.50").
class ZRAmountDefaultCurrencyTransformer : public ZRAmountTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
