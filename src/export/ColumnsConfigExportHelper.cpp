// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigExportHelper.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ZRSharedRowFacts.h"
#include "foundation/ZqLocalizedString.h"
#include "model/DocumentSchema.h"
#include "model/TaxRate.h"

#include <QTimeZone>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

using Column = ColumnsConfigExportHelper::Column;

namespace
{

// Every column but the per-rate ones, by id.
constexpr std::array<std::pair<const char16_t *, Column>, 20> namedColumns{{
    {u"type", Column::type},
    {u"id", Column::id},
    {u"reference", Column::reference},
    {u"title", Column::title},
    {u"date", Column::date},
    {u"note", Column::note},
    {u"provider", Column::provider},
    {u"category", Column::category},
    {u"tags", Column::tags},
    {u"tax", Column::tax},
    {u"gross", Column::gross},
    {u"currency", Column::currency},
    {u"taxNorm", Column::taxNorm},
    {u"netNorm", Column::netNorm},
    {u"exchangeRate", Column::exchangeRate},
    {u"exchangeRateDate", Column::exchangeRateDate},
    {u"amount", Column::amount},
    {u"paid", Column::paid},
    {u"filename", Column::filename},
    {u"credit", Column::credit},
}};

QVariant amountValue(const std::optional<Decimal> &amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant(QString());
}

QVariant textValue(const std::optional<QString> &text)
{
    return QVariant(text.value_or(QString()));
}

} // namespace

QString ColumnsConfigExportHelper::standardDateDescription(const QDateTime &date)
{
    return date.toTimeZone(QTimeZone::utc()).toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

QString ColumnsConfigExportHelper::documentKind(const DocumentSchema &document)
{
    if (!document.zqReadIsReceipt())
        return zqLocalized(u"export.doctype.document"_s);
    return zqLocalized(document.zqIsCredit() ? u"export.doctype.credit"_s : u"export.doctype.debit"_s);
}

ColumnsConfigExportHelper::ColumnRef ColumnsConfigExportHelper::columnOf(const QString &id,
                                                                         const QList<Decimal> &taxRates)
{
    for (const auto &[name, column] : namedColumns) {
        if (id == QStringView(name))
            return {column, QString()};
    }
    for (const Decimal &rate : taxRates) {
        if (id == zqTaxColumnId(rate))
            return {Column::taxRate, zqTaxRateKey(rate.toDouble())};
    }
    return {};
}

QVariant ColumnsConfigExportHelper::valueOf(const DocumentSchema &document,
                                            const ColumnRef &column,
                                            bool sign,
                                            RowFacts &facts)
{
    const auto receipt = [&document] { return document.zqReadIsReceipt(); };
    const auto foreign = [&] { return receipt() && !document.zqIsDefaultCurrency(); };
    const auto normalized = [&]() -> const DocumentSchema::NormalizedAmounts & {
        if (!facts.amounts)
            facts.amounts = document.zqNormalizedAmounts(facts.shared.libraryCurrency(document), sign);
        return *facts.amounts;
    };
    switch (column.column) {
    case Column::type:
        return u"row"_s;
    case Column::id:
        return document.uid();
    case Column::reference:
        return document.name();
    case Column::title:
        return document.title();
    case Column::date:
        return document.dateString();
    case Column::note:
        return document.notes();
    case Column::provider:
        return textValue(facts.shared.contactTitle(document));
    case Column::category:
        return textValue(facts.shared.categoryTitle(document));
    case Column::tags:
        return document.zqTagsAsCommaSeparatedString();
    // A plain document has no amounts, whatever its records still hold.
    case Column::tax:
        return receipt() ? amountValue(sign ? document.signedTax() : document.zqReadTax()) : QString();
    case Column::gross:
        return receipt() ? amountValue(sign ? document.signedGross() : document.zqGross()) : QString();
    case Column::currency:
        return receipt() ? document.zqReadCurrencyCode() : QString();
    case Column::taxNorm:
        return amountValue(normalized().tax);
    case Column::netNorm:
        return amountValue(normalized().net);
    case Column::exchangeRate: {
        if (!foreign())
            return QString();
        const std::optional<Decimal> rate = document.exchangeRate();
        return rate ? rate->toString() : QString();
    }
    case Column::exchangeRateDate: {
        if (!foreign())
            return QString();
        const QDateTime rateDate = document.exchangeRateDate();
        return rateDate.isValid() ? standardDateDescription(rateDate) : QString();
    }
    case Column::amount:
        return amountValue(normalized().gross);
    case Column::paid: {
        const QDateTime paid = document.zqPaymentDate();
        return paid.isValid() ? QVariant(paid) : QVariant(QString());
    }
    case Column::filename:
        return document.promisedFileName();
    case Column::credit:
        if (QString kind = documentKind(document); !kind.isEmpty())
            return kind;
        return QVariant();
    case Column::taxRate: {
        if (!receipt())
            return QString();
        if (!facts.taxDetails)
            facts.taxDetails = &facts.shared.taxDetails(document);
        const std::optional<Decimal> amount = document.taxForRateKey(*facts.taxDetails, column.rateKey, sign);
        return amount ? QVariant::fromValue(*amount) : QVariant();
    }
    case Column::unknown:
        break;
    }
    return QVariant();
}
