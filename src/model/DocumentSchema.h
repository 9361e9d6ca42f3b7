#pragma once

#include "model/BaseSchema.h"

#include <functional>

// Typed accessors over a record of the entity "DocumentSchema"; the record stays owned by its context.
class DocumentSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "DocumentSchema";

    explicit DocumentSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    // Gross less tax, in decimal; none without a gross amount or with a zero one, the gross without tax.
    std::optional<Decimal> zqNet() const;

    // The stored tax lines as an object from each line's key to its amount; empty when there are none or
    // they cannot be read.
    ZqJsonValue zqTaxDetailsTypescript() const;

    // The built-in document kinds: only the plain-document uid is ever stored in `doctype`; expense and
    // income are entries (no `doctype`) told apart by `credit`.
    static constexpr const char *expenseDocTypeUid = "10c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";
    static constexpr const char *incomeDocTypeUid = "00c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";
    static constexpr const char *plainDocumentTypeUid = "d0c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";

    // Where the library currency comes from (the workspace of the record's store); without a provider, or
    // when it answers an empty text, the library currency is "USD".
    using DefaultCurrencyProvider = std::function<QString(const ManagedObjectContext *context)>;
    static void setDefaultCurrencyProvider(DefaultCurrencyProvider provider);

    // Asked to fetch the exchange rate of a stored, changed, idle document in a foreign currency; returns
    // at once (the rate arrives later). Without an updater nothing is fetched.
    using ExchangeRateUpdater = std::function<void(DocumentSchema document)>;
    static void setExchangeRateUpdater(ExchangeRateUpdater updater);

    QString zqDocType() const;
    void setZqDocType(const QString &docType);

    bool zqIsDocument() const { return !doctype().isNull(); }

    bool zqReadIsReceipt() const { return doctype().isNull(); }

    bool zqIsCredit() const { return credit(); }

    void setZqIsCredit(bool credit);
    std::optional<bool> zqReadIsCredit() const;

    QString defaultCurrencyCode() const;
    bool zqIsDefaultCurrency() const;
    // Null for a plain document, "???" without a currency.
    QString currencyString() const;

    QString zqCurrencyCode() const { return currencyCode(); }

    // Trims and upper-cases the code, maps common symbols and names ("€", "euro", "us$", ...) to their
    // codes with a user-visible log line, and uses the library currency for an empty input.
    void setZqCurrencyCode(const QString &code);
    QString zqReadCurrencyCode() const;

    std::optional<Decimal> zqGross() const;
    void setZqGross(const std::optional<Decimal> &gross);
    std::optional<Decimal> zqReadNet() const;
    std::optional<Decimal> zqReadTax() const;
    std::optional<Decimal> amountNormalized() const;
    std::optional<Decimal> zqNetNormalized() const;
    std::optional<Decimal> taxNormalized() const;
    bool hasBankPaymentData() const;

    // Expenses count negative, income positive; none stays none.
    std::optional<Decimal> signedNet() const { return signedValue(zqNet()); }

    std::optional<Decimal> signedTax() const { return signedValue(tax()); }

    std::optional<Decimal> signedAmount() const { return signedValue(amount()); }

    std::optional<Decimal> signedGross() const { return signedValue(gross()); }

    std::optional<Decimal> signedNetNormalized() const { return signedValue(zqNetNormalized()); }

    std::optional<Decimal> signedTaxNormalized() const { return signedValue(taxNormalized()); }

    std::optional<Decimal> signedAmountNormalized() const { return signedValue(amountNormalized()); }

    void zqUpdateExchangeRateIfNeeded();

    QDateTime date() const { return dateValue(QStringLiteral("date")); }

    void setDate(const QDateTime &value) { setAttribute(QStringLiteral("date"), toStoreValue(value)); }

    std::optional<Decimal> gross() const { return decimalValue(QStringLiteral("gross")); }

    void setGross(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("gross"), toStoreValue(value));
    }

    std::optional<Decimal> tax() const { return decimalValue(QStringLiteral("tax")); }

    void setTax(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("tax"), toStoreValue(value));
    }

    std::optional<Decimal> amount() const { return decimalValue(QStringLiteral("amount")); }

    void setAmount(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("amount"), toStoreValue(value));
    }

    QString currencyCode() const { return textValue(QStringLiteral("currencyCode")); }

    void setCurrencyCode(const QString &value)
    {
        setAttribute(QStringLiteral("currencyCode"), toStoreValue(value));
    }

    std::optional<Decimal> exchangeRate() const { return decimalValue(QStringLiteral("exchangeRate")); }

    void setExchangeRate(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("exchangeRate"), toStoreValue(value));
    }

    QDateTime exchangeRateDate() const { return dateValue(QStringLiteral("exchangeRateDate")); }

    void setExchangeRateDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("exchangeRateDate"), toStoreValue(value));
    }

    bool credit() const { return flagValue(QStringLiteral("credit")); }

    void setCredit(bool value) { setAttribute(QStringLiteral("credit"), toStoreValue(value)); }

    QString doctype() const { return textValue(QStringLiteral("doctype")); }

    void setDoctype(const QString &value) { setAttribute(QStringLiteral("doctype"), toStoreValue(value)); }

    bool confirmed() const { return flagValue(QStringLiteral("confirmed")); }

    void setConfirmed(bool value) { setAttribute(QStringLiteral("confirmed"), toStoreValue(value)); }

    bool star() const { return flagValue(QStringLiteral("star")); }

    void setStar(bool value) { setAttribute(QStringLiteral("star"), toStoreValue(value)); }

    QDateTime paymentDate() const { return dateValue(QStringLiteral("paymentDate")); }

    void setPaymentDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("paymentDate"), toStoreValue(value));
    }

    QDateTime dueDate() const { return dateValue(QStringLiteral("dueDate")); }

    void setDueDate(const QDateTime &value) { setAttribute(QStringLiteral("dueDate"), toStoreValue(value)); }

    QString reference() const { return textValue(QStringLiteral("reference")); }

    void setReference(const QString &value)
    {
        setAttribute(QStringLiteral("reference"), toStoreValue(value));
    }

    QString iban() const { return textValue(QStringLiteral("iban")); }

    void setIban(const QString &value) { setAttribute(QStringLiteral("iban"), toStoreValue(value)); }

    QString contact() const { return textValue(QStringLiteral("contact")); }

    void setContact(const QString &value) { setAttribute(QStringLiteral("contact"), toStoreValue(value)); }

    QString category() const { return textValue(QStringLiteral("category")); }

    void setCategory(const QString &value) { setAttribute(QStringLiteral("category"), toStoreValue(value)); }

    QString tagsJson() const { return textValue(QStringLiteral("tagsJson")); }

    void setTagsJson(const QString &value) { setAttribute(QStringLiteral("tagsJson"), toStoreValue(value)); }

    QString taxDetailsJson() const { return textValue(QStringLiteral("taxDetailsJson")); }

    void setTaxDetailsJson(const QString &value)
    {
        setAttribute(QStringLiteral("taxDetailsJson"), toStoreValue(value));
    }

    QString asset() const { return textValue(QStringLiteral("asset")); }

    void setAsset(const QString &value) { setAttribute(QStringLiteral("asset"), toStoreValue(value)); }

    QString assetOriginal() const { return textValue(QStringLiteral("assetOriginal")); }

    void setAssetOriginal(const QString &value)
    {
        setAttribute(QStringLiteral("assetOriginal"), toStoreValue(value));
    }

    QString content() const { return textValue(QStringLiteral("content")); }

    void setContent(const QString &value) { setAttribute(QStringLiteral("content"), toStoreValue(value)); }

    bool ocr() const { return flagValue(QStringLiteral("ocr")); }

    void setOcr(bool value) { setAttribute(QStringLiteral("ocr"), toStoreValue(value)); }

    QString metaData() const { return textValue(QStringLiteral("metaData")); }

    void setMetaData(const QString &value) { setAttribute(QStringLiteral("metaData"), toStoreValue(value)); }

    bool busy() const { return flagValue(QStringLiteral("busy")); }

    void setBusy(bool value) { setAttribute(QStringLiteral("busy"), toStoreValue(value)); }

    QDateTime importGroupDate() const { return dateValue(QStringLiteral("importGroupDate")); }

    void setImportGroupDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("importGroupDate"), toStoreValue(value));
    }

    QString urlString() const { return textValue(QStringLiteral("urlString")); }

    void setUrlString(const QString &value)
    {
        setAttribute(QStringLiteral("urlString"), toStoreValue(value));
    }

    std::optional<qint64> statusCode() const { return numberValue(QStringLiteral("statusCode")); }

    void setStatusCode(const std::optional<qint64> &value)
    {
        setAttribute(QStringLiteral("statusCode"), toStoreValue(value));
    }

    QString statusMessage() const { return textValue(QStringLiteral("statusMessage")); }

    void setStatusMessage(const QString &value)
    {
        setAttribute(QStringLiteral("statusMessage"), toStoreValue(value));
    }

    QString errorMessage() const { return textValue(QStringLiteral("errorMessage")); }

    void setErrorMessage(const QString &value)
    {
        setAttribute(QStringLiteral("errorMessage"), toStoreValue(value));
    }

private:
    std::optional<Decimal> signedValue(const std::optional<Decimal> &value) const;
};
