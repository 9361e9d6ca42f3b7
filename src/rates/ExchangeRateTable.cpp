// SPDX-License-Identifier: AGPL-3.0-or-later
#include "rates/ExchangeRateTable.h"

#include "rates/ExchangeRateError.h"

#include <QList>

namespace
{

// Works out a rate from a day's table text: lines() cuts the text at the characters accepted here,
// rate() picks the two currencies' lines, and positiveValue() rejects values that cannot be used.
bool isLineBreak(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= 0x000A && code <= 0x000D) || code == 0x0085 || code == 0x2028 || code == 0x2029;
}

QList<QStringView> lines(const QString &text)
{
    QList<QStringView> found;
    qsizetype start = 0;
    // Running one step past the end adds the last line even without a closing break. The views
    // point into the given text, which must outlive them.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index == text.size() || isLineBreak(text.at(index))) {
            found.append(QStringView(text).mid(start, index - start));
            start = index + 1;
        }
    }
    return found;
}

Decimal positiveValue(QStringView field)
{
    const std::optional<Decimal> value = Decimal::fromString(field);
    if (!value || value->isZero() || value->isNegative())
        throw ExchangeRateError(ExchangeRateError::Case::parsingError);
    return *value;
}

} // namespace

Decimal ExchangeRateTable::rate(const QString &table, const QString &from, const QString &to)
{
    Decimal fromValue = Decimal::fromInt64(1);
    Decimal toValue = Decimal::fromInt64(1);
    for (QStringView line : lines(table)) {
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 2)
            continue;
        // Only the values of the two codes asked for are parsed, so an unreadable value on another
        // line does no harm.
        if (fields.at(0) == from)
            fromValue = positiveValue(fields.at(1));
        if (fields.at(0) == to)
            toValue = positiveValue(fields.at(1));
    }
    // With 0.5 for the first code and 1.25 for the second, this gives (1 / 0.5) x 1.25 = 2.5.
    return (Decimal::fromInt64(1) / fromValue) * toValue;
}
