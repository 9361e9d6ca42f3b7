// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTokenClasses.h"

#include "export/ZRTokenError.h"
#include "foundation/Decimal.h"
#include "foundation/DecimalExtensions.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqCurrencyName.h"
#include "foundation/ZqDateFormatter.h"
#include "foundation/ZqLocalizedString.h"
#include "model/LocalizedSort.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Turns record values into text for dates, currencies, amounts, unique ids, counters and tags. The
// option id of a token selects the format in stringForValue(), and for classes other than amounts
// options() labels its choices by running a sample through that same method. ZRTokenAmount reads
// an original and a normalized amount together and picks one by option; net and tax tokens reuse
// this with other keys. Date and currency names follow the user's locale, and the amount labels
// follow the installed library currency.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate().startOfDay();
    return std::nullopt;
}

std::optional<Decimal> decimalOf(const QVariant &value)
{
    // An absent value is answered before any conversion, so it is written as nothing and not as an
    // amount.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return zqDecimalNumberFromAny(value);
}

QString libraryCurrencyCode()
{
    const ZRTransformerLibraryValues values = ZRTransformerLibraryValues::installed();
    // Falls back to EUR both when no currency function is installed and when it answers nothing.
    // It is asked at each call, so labels follow the current library.
    return (values.currency ? values.currency() : std::nullopt).value_or(u"EUR"_s);
}

// These ids are stored in templates as the token's option. Renaming one would make stored tokens
// fall through to the normalized amount with its cents.
const QString optionOriginal = u"original"_s;
const QString optionOriginalFloor = u"originalFloor"_s;
const QString optionNormalized = u"normalized"_s;
const QString optionNormalizedFloor = u"normalizedFloor"_s;

} // namespace

// Dates

QStringList ZRTokenDate::classChain() const
{
    return {u"ZRTokenDate"_s, u"ZRToken"_s};
}

std::optional<QString> ZRTokenDate::stringForValue(const QVariant &value,
                                                   const std::optional<QString> &option) const
{
    const std::optional<QDateTime> date = dateOf(value);
    if (!date)
        return std::nullopt;
    const QString choice = option.value_or(QString());
    if (choice == "short"_L1) {
        static const ZRShortDateTransformer shortDates;
        return shortDates.transformedValue(*date).toString();
    }
    // Understood here although options() does not offer it, so a token that carries this option
    // keeps its format.
    if (choice == "relative"_L1) {
        static const ZRRelativeDateTransformer relativeDates;
        return relativeDates.transformedValue(*date).toString();
    }
    static const QHash<QString, QString> patterns{{u"year"_s, u"yyyy"_s},
                                                  {u"month"_s, u"MM"_s},
                                                  {u"day"_s, u"dd"_s},
                                                  {u"week"_s, u"ww"_s},
                                                  {u"weekday"_s, u"EEEE"_s},
                                                  {u"quarter"_s, u"qq"_s}};
    // "iso", a missing option and an unknown one are not in the table and get the full date. The
    // patterns use Unicode letters, as Qt's own formats have none for week or quarter: 5 March
    // 2024 gives "03" for month, "05" for day and "01" for quarter.
    return zqString(*date, patterns.value(choice, u"yyyy-MM-dd"_s), zqUserLocaleId());
}

QList<ZRTokenOption> ZRTokenDate::options() const
{
    // "iso" comes first because the first choice counts as the default, and it writes the same as
    // a token without an option.
    return {sampleOption(u"iso"_s, u"ISO: %@"_s),
            sampleOption(u"short"_s, u"Localized: %@"_s),
            sampleOption(u"year"_s, u"Year: %@"_s),
            sampleOption(u"month"_s, u"Month: %@"_s),
            sampleOption(u"day"_s, u"Day: %@"_s),
            sampleOption(u"week"_s, u"Week: %@"_s),
            sampleOption(u"weekday"_s, u"Weekday: %@"_s),
            sampleOption(u"quarter"_s, u"Quarter: %@"_s)};
}

QVariant ZRTokenDate::sampleValue() const
{
    // A date whatever the key is, so the menu labels also work for "paymentDate", which the sample
    // holds only under its alias.
    return QDateTime::currentDateTime();
}

// Currencies

QStringList ZRTokenCurrency::classChain() const
{
    return {u"ZRTokenCurrency"_s, u"ZRToken"_s};
}

std::optional<QString> ZRTokenCurrency::stringForValue(const QVariant &value,
                                                       const std::optional<QString> &option) const
{
    std::optional<QString> code = ZRToken::stringForValue(value, option);
    // The code itself is the answer for "default", for no option and for an unknown one.
    if (!code || !option || (*option != "currency"_L1 && *option != "currencySymbol"_L1))
        return code;
    // "EUR" becomes its long name or its symbol in the user's language; a code without a known
    // name is written unchanged.
    return zqCurrencyName(*code,
                          zqUserLocaleId().toLatin1(),
                          *option == "currency"_L1 ? ZqCurrencyNameStyle::longName
                                                   : ZqCurrencyNameStyle::symbol)
        .value_or(*code);
}

QList<ZRTokenOption> ZRTokenCurrency::options() const
{
    return {sampleOption(u"default"_s, u"Default: %@"_s),
            sampleOption(u"currency"_s, u"Name: %@"_s),
            sampleOption(u"currencySymbol"_s, u"Symbol: %@"_s)};
}

QVariant ZRTokenCurrency::sampleValue() const
{
    return u"EUR"_s;
}

// Amounts

QStringList ZRTokenAmount::classChain() const
{
    return {u"ZRTokenAmount"_s, u"ZRToken"_s};
}

QString ZRTokenAmount::originalKey() const
{
    return u"zqGross"_s;
}

QString ZRTokenAmount::normalizedKey() const
{
    return u"amountNormalized"_s;
}

// Both amounts are read whatever the option is, because the option is applied only later in
// stringForValue(). The record must therefore know both keys, even if one amount is written; the
// token's own key is not read.
QVariant ZRTokenAmount::tokenValue(const ZRTemplateRecord &record) const
{
    QVariantMap values;
    for (const QString &amountKey : {originalKey(), normalizedKey()}) {
        std::optional<QVariant> amount = record.valueForKeyPath(amountKey);
        if (!amount)
            throw ZRTokenError(ZRTokenError::Case::unknownKey, amountKey);
        values.insert(amountKey, *std::move(amount));
    }
    return values;
}

std::optional<QString> ZRTokenAmount::stringForValue(const QVariant &value,
                                                     const std::optional<QString> &option) const
{
    // A value that is not a map gives an empty one, hence no amount and no text.
    const QVariantMap values = value.toMap();
    const QString choice = option.value_or(QString());
    // No option, or one not known here, selects the normalized amount.
    const bool original =
        choice == optionOriginal || (roundsDownForFloorOptions() && choice == optionOriginalFloor);
    const std::optional<Decimal> amount = decimalOf(values.value(original ? originalKey() : normalizedKey()));
    if (!amount)
        return std::nullopt;
    // Written as plain digits without the amount transformer: where the class rounds for these
    // options, 119.99 becomes "119".
    if (roundsDownForFloorOptions() && (choice == optionOriginalFloor || choice == optionNormalizedFloor))
        return amount->rounded(0, Decimal::Rounding::down).toString();
    static const ZRAmountTransformer amounts;
    return amounts.transformedValue(QVariant::fromValue(*amount)).toString();
}

QList<ZRTokenOption> ZRTokenAmount::options() const
{
    const QString code = libraryCurrencyCode();
    // The labels name the currency or the kind of amount instead of showing a sample. The
    // normalized amount comes first, matching what a token without an option writes.
    return {{optionNormalized, code},
            {optionOriginal, zqLocalized(u"Original"_s)},
            {optionNormalizedFloor, zqLocalizedFormat(u"Original (without cents, %@)"_s, {code})},
            {optionOriginalFloor, zqLocalized(u"Original (without cents)"_s)}};
}

QVariant ZRTokenAmount::sampleValue() const
{
    const QVariant amount = QVariant::fromValue(Decimal::fromInt64(sampleUnits()));
    // The same shape as tokenValue() returns, so stringForValue() can format either.
    return QVariantMap{{originalKey(), amount}, {normalizedKey(), amount}};
}

QStringList ZRTokenNet::classChain() const
{
    return {u"ZRTokenNet"_s, u"ZRTokenAmount"_s, u"ZRToken"_s};
}

// Overriding the two keys redirects both the reading and the choice in ZRTokenAmount to the net
// amounts.
QString ZRTokenNet::originalKey() const
{
    return u"zqReadNet"_s;
}

QString ZRTokenNet::normalizedKey() const
{
    return u"zqNetNormalized"_s;
}

QStringList ZRTokenTax::classChain() const
{
    return {u"ZRTokenTax"_s, u"ZRTokenAmount"_s, u"ZRToken"_s};
}

QString ZRTokenTax::originalKey() const
{
    return u"zqReadTax"_s;
}

QString ZRTokenTax::normalizedKey() const
{
    return u"taxNormalized"_s;
}

// Unique ids

QStringList ZRTokenUID::classChain() const
{
    return {u"ZRTokenUID"_s, u"ZRToken"_s};
}

std::optional<QString> ZRTokenUID::stringForValue(const QVariant &value,
                                                  const std::optional<QString> &option) const
{
    std::optional<QString> uid = ZRToken::stringForValue(value, option);
    // The last six characters, so the sample uid gives "d4027e"; a shorter uid stays whole.
    if (uid && option && *option == "short"_L1)
        return uid->right(6);
    return uid;
}

QList<ZRTokenOption> ZRTokenUID::options() const
{
    return {sampleOption(u"long"_s, u"Long: %@"_s), sampleOption(u"short"_s, u"Short: %@"_s)};
}

QVariant ZRTokenUID::sampleValue() const
{
    // Fixed, unlike the new uid in sample(), so the menu labels stay the same from call to call.
    return u"08105834d80b4c6c9cf5027b6cd4027e"_s;
}

// Counters

QStringList ZRTokenCounter::classChain() const
{
    return {u"ZRTokenCounter"_s, u"ZRToken"_s};
}

std::optional<QString> ZRTokenCounter::stringForValue(const QVariant &value,
                                                      const std::optional<QString> &option) const
{
    // The option is the number of digits; text that is no number reads as 0, which means no
    // padding, as without an option.
    const int digits = option ? option->toInt() : 0;
    const std::optional<Decimal> number = decimalOf(value);
    // Only whole numbers are padded; 7.5 has decimal places and is written as plain text.
    const std::optional<std::int64_t> whole =
        number && number->scale() == 0 ? number->toInt64() : std::optional<std::int64_t>();
    if (!whole || digits < 2 || digits > 10)
        return ZRToken::stringForValue(value, option);
    // The sign is set before the padded magnitude: -7 with 3 digits gives "-007", not "0-7", and
    // 1234 stays "1234" because padding does not cut. The absolute value is taken as a Decimal,
    // since the smallest 64-bit integer has no positive counterpart in its own type.
    const QString magnitude = Decimal::fromInt64(*whole).abs().toString();
    return (*whole < 0 ? u"-"_s : QString()) + magnitude.rightJustified(digits, u'0');
}

QList<ZRTokenOption> ZRTokenCounter::options() const
{
    QList<ZRTokenOption> choices;
    // The ids are the digit counts stringForValue() reads. A counter of 7 is offered as "7", "07",
    // "007" and so on up to ten digits.
    for (int digits = 1; digits <= 10; ++digits)
        choices.append(sampleOption(QString::number(digits), u"%@"_s));
    return choices;
}

QVariant ZRTokenCounter::sampleValue() const
{
    // Taken from sample(), so the menu shows the library's own counter, or 1 when there is none.
    return sample().value(u"counter"_s);
}

// Tags

QStringList ZRTokenTags::classChain() const
{
    return {u"ZRTokenTags"_s, u"ZRToken"_s};
}

std::optional<QString> ZRTokenTags::stringForValue(const QVariant &value,
                                                   const std::optional<QString> &) const
{
    QStringList titles;
    for (const QVariant &tag : value.toList()) {
        // A tag may be a bare title or a map with a "title" entry; anything else gives an empty
        // title and is dropped.
        const QString title =
            tag.typeId() == QMetaType::QString ? tag.toString() : tag.toMap().value(u"title"_s).toString();
        if (!title.isEmpty())
            titles.append(title);
    }
    // Sorted, so the text does not depend on the order in the record: "b" and "A" give "A b".
    sortStringsLocalizedCaseInsensitive(titles);
    // Without tags this is an empty text, not nothing; in a template both add no characters.
    return titles.join(u' ');
}

QVariant ZRTokenTags::sampleValue() const
{
    return QStringList{u"tag1"_s, u"tag2"_s, u"tag3"_s};
}
