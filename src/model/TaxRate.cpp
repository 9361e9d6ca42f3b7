// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TaxRate.h"

#include "foundation/Decimal.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Converts tax rates from and to JSON and derives the two key texts of a rate. Reading starts in
// zqTaxRatesFromJson(), which parses the bytes and passes each member to TaxRate::fromJson(); the
// first failure ends it, with the reason going through setError() so that callers may pass null
// for it. Writing builds one object from the map and serialises it. The two key functions stand
// apart from this: one rounds in decimal, the other in 32-bit floating point and scaled by 10000,
// so their texts are not interchangeable.
void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

ZqJsonValue::Object TaxRate::jsonObjectForm() const
{
    return {{u"rate"_s, ZqJsonValue(m_rate)}};
}

std::optional<TaxRate> TaxRate::fromJson(const ZqJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        setError(error, u"a tax rate is not an object"_s);
        return std::nullopt;
    }
    const ZqJsonValue *rate = value.find(u"rate"_s);
    // A missing member and an explicit null count as the same error, apart from a value of the
    // wrong kind.
    if (rate == nullptr || rate->isNil()) {
        setError(error, u"no value under the key \"rate\""_s);
        return std::nullopt;
    }
    const std::optional<double> number = rate->toDouble();
    if (!number) {
        setError(error, u"the value under the key \"rate\" is not a number"_s);
        return std::nullopt;
    }
    // A number text beyond the double range would read as infinity and write back as null.
    if (!std::isfinite(*number)) {
        setError(error, u"the number under the key \"rate\" does not fit a double"_s);
        return std::nullopt;
    }
    return TaxRate(*number);
}

std::optional<TaxRates> zqTaxRatesFromJson(const QByteArray &json, QString *error)
{
    ZqJsonParser::Error parseError;
    const std::optional<ZqJsonValue> value =
        ZqJsonParser::parse(json, ZqJsonParser::Syntax::strict, &parseError);
    if (!value) {
        setError(error, u"not valid JSON (%1 at byte %2)"_s.arg(parseError.message).arg(parseError.offset));
        return std::nullopt;
    }
    if (!value->isObject()) {
        setError(error, u"expected an object of tax rates"_s);
        return std::nullopt;
    }
    TaxRates rates;
    for (const auto &[key, member] : value->object()) {
        // The reason lands in a local string first, so that it can be prefixed with the key of the
        // failing member.
        QString reason;
        const std::optional<TaxRate> rate = TaxRate::fromJson(member, &reason);
        if (!rate) {
            setError(error, u"tax rate \"%1\": %2"_s.arg(key, reason));
            return std::nullopt;
        }
        rates.emplace(key, *rate);
    }
    return rates;
}

QByteArray zqTaxRatesJson(const TaxRates &rates)
{
    ZqJsonValue::Object object;
    for (const auto &[key, rate] : rates)
        object.emplace(key, ZqJsonValue(rate));
    return zqJSONStringUtf8(ZqJsonValue(std::move(object)), false);
}

QString zqTaxRateKey(double rate)
{
    // Round the shortest decimal form, not the binary value, as number formatters do: a rate typed as
    // 1.00025 is then a true half and goes to the even 1.0002, whatever bits the double holds.
    const std::optional<Decimal> exact = Decimal::fromDouble(rate);
    if (!exact)
        return QString::number(rate, 'g', 17);
    // 7.00035 is a true half as well, but goes up to 7.0004, because the 3 before it is odd.
    return exact->rounded(4, Decimal::Rounding::bankers).toString();
}

QString formatTaxRate(double rate)
{
    // Narrowing comes first: 7.7 and a widened 7.7f (about 7.6999998) become the same float here,
    // and both end as 77000.
    const float scaled = static_cast<float>(rate) * 10000.0f;
    const float rounded = std::roundf(scaled);
    // A finite rate can end up here too: 1e35 fits a float, but 10000 times that does not. The
    // text then comes from the unscaled double.
    if (!std::isfinite(rounded))
        return QString::number(rate);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = locale.toString(static_cast<double>(rounded), 'f', 0);
    // "-0" is no key of its own.
    return rounded == 0.0f ? locale.toString(0) : text;
}
