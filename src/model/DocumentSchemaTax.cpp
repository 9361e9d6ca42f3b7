// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"
#include "model/DocumentSchema.h"
#include "model/TaxDetailsText.h"
#include "model/TaxRate.h"

using namespace Qt::StringLiterals;

namespace
{

// The tax amount of a line as the lists and sums show it.
Decimal twoDigits(const Decimal &amount)
{
    return amount.rounded(2, Decimal::Rounding::plain);
}

// The rate a line's key names; 0 for a key that is no plain number (one written by another tool).
double percentOfKey(const QString &key)
{
    if (key.isEmpty() || key.front().isSpace() || key.back().isSpace())
        return 0;
    const std::optional<Decimal> percent = Decimal::fromString(key);
    return percent ? percent->toDouble() : 0;
}

} // namespace

ZqTaxDetails DocumentSchema::zqTaxDetailsObject() const
{
    return zqTaxDetailsOfText(taxDetailsJson());
}

void DocumentSchema::setZqTaxDetailsObject(const ZqTaxDetails &details)
{
    ZqJsonValue::Object object;
    for (const auto &[key, amount] : details) {
        // Number text, never a double: 19.99 must be stored as 19.99.
        std::optional<ZqJsonValue> number = ZqJsonValue::fromNumberText(amount.toString());
        Q_ASSERT(number);
        object.emplace(key, std::move(*number));
    }
    setTaxDetailsJson(zqJSONString(ZqJsonValue(std::move(object)), false));
}

QList<TaxDetail> DocumentSchema::zqTaxDetailsList() const
{
    QList<TaxDetail> list;
    for (const auto &[key, amount] : zqTaxDetailsObject())
        list.append(TaxDetail(percentOfKey(key), twoDigits(amount)));
    return list;
}

void DocumentSchema::zqSetTaxDetailWithPercent(double percent, const std::optional<Decimal> &amount)
{
    const QString key = zqTaxRateKey(percent);
    ZqTaxDetails details = zqTaxDetailsObject();
    if (amount)
        details.insert_or_assign(key, *amount);
    else
        details.erase(key);
    setZqTaxDetailsObject(details);
}

void DocumentSchema::zqTaxUpdateSum()
{
    Decimal sum;
    for (const TaxDetail &detail : zqTaxDetailsList())
        sum += detail.amount();
    setTax(sum);
}

void DocumentSchema::removeAllTaxValues()
{
    setZqTaxDetailsObject({});
}

void DocumentSchema::setTax(const std::optional<Decimal> &tax, double forRate)
{
    removeAllTaxValues();
    zqSetTaxDetailWithPercent(forRate, tax);
    zqTaxUpdateSum();
}

std::optional<Decimal> DocumentSchema::taxForRate(double rate, bool isSigned) const
{
    // The key the line was written under: a rate's plain text ("12.34567") would miss the line that
    // setting the same rate stored as "12.3457".
    return taxForRateKey(zqTaxDetailsObject(), zqTaxRateKey(rate), isSigned);
}

std::optional<Decimal> DocumentSchema::taxForRateKey(const ZqTaxDetails &details,
                                                     const QString &key,
                                                     bool isSigned) const
{
    const auto line = details.find(key);
    if (line == details.end())
        return std::nullopt;
    return isSigned ? signedValue(line->second) : std::optional<Decimal>(line->second);
}

ZqJsonValue DocumentSchema::zqTaxDetailsTypescript() const
{
    ZqJsonValue::Object object;
    // The web app reads numbers; the exact text keeps 0.7 from arriving as 0.69999999999999996.
    for (const auto &[key, amount] : zqTaxDetailsObject())
        object.emplace(key, ZqJsonValue::fromNumberText(amount.toString()).value_or(ZqJsonValue::null()));
    return ZqJsonValue(std::move(object));
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqTaxDetailsObject()
{
    static const QStringList keys{u"taxDetailsJson"_s};
    return keys;
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqTaxDetailsList()
{
    static const QStringList keys{u"taxDetailsJson"_s};
    return keys;
}
