// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigExportHelper.h"

#include "export/ColumnsConfigViewModel.h"
#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace
{

QVariant amountValue(const std::optional<Decimal> &amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant(QString());
}

QVariant textValue(const std::optional<QString> &text)
{
    return QVariant(text.value_or(QString()));
}

// The platform's standard description of a date: UTC, "2024-03-01 00:00:00 +0000".
QString standardDateDescription(const QDateTime &date)
{
    return date.toTimeZone(QTimeZone::utc()).toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

QString documentKind(const DocumentSchema &document)
{
    if (!document.zqReadIsReceipt())
        return zqLocalized(u"export.doctype.document"_s);
    return zqLocalized(document.zqIsCredit() ? u"export.doctype.credit"_s : u"export.doctype.debit"_s);
}

} // namespace

QVariantMap ColumnsConfigExportHelper::valuesFor(const DocumentSchema &document,
                                                 bool sign,
                                                 const QList<Decimal> &taxRates)
{
    const bool receipt = document.zqReadIsReceipt();
    QVariantMap values;
    values.insert(u"type"_s, u"row"_s);
    values.insert(u"id"_s, document.uid());
    values.insert(u"reference"_s, document.name());
    values.insert(u"title"_s, document.title());
    values.insert(u"date"_s, document.dateString());
    values.insert(u"note"_s, document.notes());
    values.insert(u"provider"_s, textValue(document.zqContactTitle()));
    values.insert(u"category"_s, textValue(document.zqCategoryTitle()));
    values.insert(u"tags"_s, document.zqTagsAsCommaSeparatedString());
    // A plain document has no amounts, whatever its records still hold.
    values.insert(u"tax"_s,
                  receipt ? amountValue(sign ? document.signedTax() : document.zqReadTax()) : QString());
    values.insert(u"gross"_s,
                  receipt ? amountValue(sign ? document.signedGross() : document.zqGross()) : QString());
    values.insert(u"currency"_s, receipt ? document.zqReadCurrencyCode() : QString());
    values.insert(u"taxNorm"_s,
                  amountValue(sign ? document.signedTaxNormalized() : document.taxNormalized()));
    values.insert(u"netNorm"_s,
                  amountValue(sign ? document.signedNetNormalized() : document.zqNetNormalized()));

    const bool foreign = receipt && !document.zqIsDefaultCurrency();
    const std::optional<Decimal> rate = document.exchangeRate();
    values.insert(u"exchangeRate"_s, foreign && rate ? rate->toString() : QString());
    const QDateTime rateDate = document.exchangeRateDate();
    values.insert(u"exchangeRateDate"_s,
                  foreign && rateDate.isValid() ? standardDateDescription(rateDate) : QString());

    values.insert(u"amount"_s,
                  amountValue(sign ? document.signedAmountNormalized() : document.amountNormalized()));
    const QDateTime paid = document.zqPaymentDate();
    values.insert(u"paid"_s, paid.isValid() ? QVariant(paid) : QVariant(QString()));
    values.insert(u"filename"_s, document.promisedFileName());
    if (const QString kind = documentKind(document); !kind.isEmpty())
        values.insert(u"credit"_s, kind);

    for (const Decimal &taxRate : taxRates) {
        const QString key = zqTaxColumnId(taxRate);
        if (!receipt) {
            values.insert(key, QString());
            continue;
        }
        if (const std::optional<Decimal> amount = document.taxForRate(taxRate.toDouble(), sign))
            values.insert(key, QVariant::fromValue(*amount));
    }
    return values;
}
