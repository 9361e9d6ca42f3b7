#include "model/DocumentSchema.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"

#include <QHash>

FetchRequest DocumentSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

std::optional<ZqJsonValue> DocumentSchema::toJsonRecord() const
{
    std::optional<ZqJsonValue::Object> record = commonJsonRecord("doc");
    if (!record)
        return std::nullopt;
    (*record)[QStringLiteral("amount")] = jsonAmount(QStringLiteral("amount"));
    (*record)[QStringLiteral("asset")] = jsonText(QStringLiteral("asset"));
    (*record)[QStringLiteral("assetOriginal")] = jsonText(QStringLiteral("assetOriginal"));
    (*record)[QStringLiteral("busy")] = ZqJsonValue(busy());
    (*record)[QStringLiteral("category")] = jsonText(QStringLiteral("category"));
    (*record)[QStringLiteral("confirmed")] = ZqJsonValue(confirmed());
    (*record)[QStringLiteral("contact")] = jsonText(QStringLiteral("contact"));
    (*record)[QStringLiteral("credit")] = ZqJsonValue(credit());
    (*record)[QStringLiteral("currency")] = jsonText(QStringLiteral("currencyCode"));
    (*record)[QStringLiteral("date")] = jsonDay(QStringLiteral("date"));
    (*record)[QStringLiteral("doctype")] = jsonText(QStringLiteral("doctype"));
    (*record)[QStringLiteral("gross")] = jsonAmount(QStringLiteral("gross"));
    (*record)[QStringLiteral("iban")] = jsonText(QStringLiteral("iban"));
    (*record)[QStringLiteral("net")] = jsonAmount(zqNet());
    (*record)[QStringLiteral("ocr")] = ZqJsonValue(ocr());
    (*record)[QStringLiteral("paymentDate")] = jsonDay(QStringLiteral("paymentDate"));
    (*record)[QStringLiteral("reference")] = jsonText(QStringLiteral("reference"));
    (*record)[QStringLiteral("star")] = ZqJsonValue(star());
    (*record)[QStringLiteral("tags")] = jsonTagSet(tagsJson());
    (*record)[QStringLiteral("tax")] = jsonAmount(QStringLiteral("tax"));
    (*record)[QStringLiteral("taxDetails")] = zqTaxDetailsTypescript();
    (*record)[QStringLiteral("url")] = jsonText(QStringLiteral("urlString"));
    return ZqJsonValue(std::move(*record));
}

std::optional<Decimal> DocumentSchema::zqNet() const
{
    const std::optional<Decimal> grossAmount = gross();
    if (!grossAmount || grossAmount->isZero())
        return std::nullopt;
    const std::optional<Decimal> taxAmount = tax();
    if (!taxAmount || taxAmount->isZero())
        return grossAmount;
    return *grossAmount - *taxAmount;
}

ZqJsonValue DocumentSchema::zqTaxDetailsTypescript() const
{
    ZqJsonValue::Object details;
    const QString stored = taxDetailsJson();
    if (stored.isEmpty())
        return ZqJsonValue(details);
    const std::optional<ZqJsonValue::Object> parsed = zqJSONObject(stored);
    if (!parsed) {
        zqLogWarning(QStringLiteral("#model Error decoding tax details: not a JSON object"));
        return ZqJsonValue(details);
    }
    for (const auto &[key, amount] : *parsed) {
        if (!amount.isNumber()) {
            zqLogWarning(
                QStringLiteral("#model Error decoding tax details: the amount of a line is not a number"));
            return ZqJsonValue(ZqJsonValue::Object{});
        }
        details[key] = amount;
    }
    return ZqJsonValue(details);
}

namespace
{

DocumentSchema::DefaultCurrencyProvider &defaultCurrencyProvider()
{
    static DocumentSchema::DefaultCurrencyProvider provider;
    return provider;
}

DocumentSchema::ExchangeRateUpdater &exchangeRateUpdater()
{
    static DocumentSchema::ExchangeRateUpdater updater;
    return updater;
}

const QHash<QString, QString> &currencyCodeFallbacks()
{
    static const QHash<QString, QString> fallbacks = {
        {QStringLiteral("euro"), QStringLiteral("EUR")},
        {QStringLiteral("euros"), QStringLiteral("EUR")},
        {QStringLiteral("€"), QStringLiteral("EUR")},
        {QStringLiteral("$"), QStringLiteral("USD")},
        {QStringLiteral("us$"), QStringLiteral("USD")},
        {QStringLiteral("sfr"), QStringLiteral("CHF")},
        {QStringLiteral("£"), QStringLiteral("GBP")},
        {QStringLiteral("¥"), QStringLiteral("JPY")},
        {QStringLiteral("$a"), QStringLiteral("AUD")},
        {QStringLiteral("a$"), QStringLiteral("AUD")},
        {QStringLiteral("au$"), QStringLiteral("AUD")},
        {QStringLiteral("dm"), QStringLiteral("DEM")},
    };
    return fallbacks;
}

} // namespace

void DocumentSchema::setDefaultCurrencyProvider(DefaultCurrencyProvider provider)
{
    defaultCurrencyProvider() = std::move(provider);
}

void DocumentSchema::setExchangeRateUpdater(ExchangeRateUpdater updater)
{
    exchangeRateUpdater() = std::move(updater);
}

QString DocumentSchema::zqDocType() const
{
    const QString stored = doctype();
    if (!stored.isNull())
        return stored;
    return QString::fromLatin1(credit() ? incomeDocTypeUid : expenseDocTypeUid);
}

void DocumentSchema::setZqDocType(const QString &docType)
{
    if (docType == QLatin1String(incomeDocTypeUid) || docType == QLatin1String(expenseDocTypeUid)) {
        setDoctype(QString());
        setCredit(docType == QLatin1String(incomeDocTypeUid));
        return;
    }
    setDoctype(docType);
}

void DocumentSchema::setZqIsCredit(bool isCredit)
{
    setDoctype(QString());
    setCredit(isCredit);
}

std::optional<bool> DocumentSchema::zqReadIsCredit() const
{
    if (zqIsDocument())
        return std::nullopt;
    return credit();
}

QString DocumentSchema::defaultCurrencyCode() const
{
    const DefaultCurrencyProvider &provider = defaultCurrencyProvider();
    const QString code = provider ? provider(object()->context()) : QString();
    return code.isEmpty() ? QStringLiteral("USD") : code;
}

bool DocumentSchema::zqIsDefaultCurrency() const
{
    const QString code = currencyCode();
    return !code.isNull() && code == defaultCurrencyCode();
}

QString DocumentSchema::currencyString() const
{
    if (zqIsDocument())
        return QString();
    const QString code = currencyCode();
    return code.isEmpty() ? QStringLiteral("???") : code;
}

void DocumentSchema::setZqCurrencyCode(const QString &input)
{
    QString key = input.trimmed().toLower();
    if (key.isEmpty())
        key = defaultCurrencyCode().toLower();
    QString code;
    const auto fallback = currencyCodeFallbacks().constFind(key);
    if (fallback != currencyCodeFallbacks().constEnd()) {
        code = *fallback;
        zqLogUserWarn(QStringLiteral("#currency Using fallback for currency code. Input: ") + input
                      + QStringLiteral(" -> ") + code);
    } else {
        code = key.toUpper();
    }
    if (code == currencyCode())
        return;
    setCurrencyCode(code);
    zqUpdateExchangeRateIfNeeded();
}

QString DocumentSchema::zqReadCurrencyCode() const
{
    return zqIsDocument() ? QString() : currencyCode();
}

std::optional<Decimal> DocumentSchema::zqGross() const
{
    return zqIsDocument() ? std::nullopt : gross();
}

void DocumentSchema::setZqGross(const std::optional<Decimal> &value)
{
    if (zqIsDocument())
        return;
    setGross(value);
    zqUpdateExchangeRateIfNeeded();
}

std::optional<Decimal> DocumentSchema::zqReadNet() const
{
    return zqIsDocument() ? std::nullopt : zqNet();
}

std::optional<Decimal> DocumentSchema::zqReadTax() const
{
    return zqIsDocument() ? std::nullopt : tax();
}

std::optional<Decimal> DocumentSchema::amountNormalized() const
{
    if (zqIsDocument())
        return std::nullopt;
    return zqIsDefaultCurrency() ? gross() : amount();
}

std::optional<Decimal> DocumentSchema::zqNetNormalized() const
{
    if (zqIsDocument())
        return std::nullopt;
    const std::optional<Decimal> net = zqNet();
    if (!net)
        return std::nullopt;
    if (zqIsDefaultCurrency())
        return net;
    const std::optional<Decimal> rate = exchangeRate();
    if (!rate || rate->isZero() || rate->isNegative())
        return std::nullopt;
    return (*net * *rate).rounded(2, Decimal::Rounding::plain);
}

std::optional<Decimal> DocumentSchema::taxNormalized() const
{
    if (zqIsDocument())
        return std::nullopt;
    if (zqIsDefaultCurrency())
        return tax();
    const std::optional<Decimal> net = zqNetNormalized();
    const std::optional<Decimal> converted = amount();
    if (!net || !converted)
        return std::nullopt;
    const Decimal difference = *converted - *net;
    if (difference.isZero())
        return std::nullopt;
    return difference;
}

bool DocumentSchema::hasBankPaymentData() const
{
    const std::optional<Decimal> value = gross();
    return !credit() && value && !value->isZero();
}

std::optional<Decimal> DocumentSchema::signedValue(const std::optional<Decimal> &value) const
{
    if (!value || credit())
        return value;
    return -*value;
}

void DocumentSchema::zqUpdateExchangeRateIfNeeded()
{
    if (!object()->isUpdated() || busy())
        return;
    const QString code = currencyCode();
    if (code.isNull() || code == defaultCurrencyCode())
        return;
    if (const ExchangeRateUpdater &updater = exchangeRateUpdater())
        updater(*this);
}
