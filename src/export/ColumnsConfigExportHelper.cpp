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

// A missing amount still fills the cell, with an empty text and not with none; the per-rate
// columns are the ones that use none.
void setAmount(ZRExportCell &cell, const std::optional<Decimal> &amount)
{
    if (amount)
        cell.setAmount(*amount);
    else
        cell.setText(QString());
}

} // namespace

// The date is moved to UTC before formatting, which is what makes the constant suffix true: 01:00
// on 2024-03-01 at one hour ahead of UTC gives "2024-03-01 00:00:00 +0000".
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

// Fixed names are tried first, then the ids built from the given rates. An id such as "tax19"
// therefore resolves only while 19 is among taxRates.
ColumnsConfigExportHelper::ColumnRef ColumnsConfigExportHelper::columnOf(const QString &id,
                                                                         const QList<Decimal> &taxRates)
{
    for (const auto &[name, column] : namedColumns) {
        // Whole ids are compared, so "tax" does not catch "taxNorm" or "tax19".
        if (id == QStringView(name))
            return {column, QString()};
    }
    for (const Decimal &rate : taxRates) {
        // The id is matched by the rate's decimal text, but the reference carries the
        // zqTaxRateKey() form, which is the key taxForRateKey() is asked with in read().
        if (id == zqTaxColumnId(rate))
            return {Column::taxRate, zqTaxRateKey(rate.toDouble())};
    }
    // The default reference is the unknown column with an empty key, for which read() sets the
    // cell to none.
    return {};
}

QVariant ColumnsConfigExportHelper::valueOf(const DocumentSchema &document,
                                            const ColumnRef &column,
                                            bool sign,
                                            RowFacts &facts)
{
    ZRExportCell cell;
    read(document, column, sign, facts, cell);
    return cell.toVariant();
}

// Every path must set the cell: it is reused from row to row, and a path that left it alone would
// show the previous document's value. What several columns need is read on first use and kept in
// `facts`, so a row without such columns does not pay for it.
void ColumnsConfigExportHelper::read(const DocumentSchema &document,
                                     const ColumnRef &column,
                                     bool sign,
                                     RowFacts &facts,
                                     ZRExportCell &cell)
{
    // The optional tells "not read yet" from a stored false, so a plain document is also asked
    // only once.
    const auto receipt = [&] {
        if (!facts.receipt)
            facts.receipt = document.zqReadIsReceipt();
        return *facts.receipt;
    };
    const auto foreign = [&] { return receipt() && !document.zqIsDefaultCurrency(); };
    // The amounts are computed with the sign of the first call and then reused, so all calls that
    // share one `facts` must pass the same sign. The returned reference points into `facts`.
    const auto normalized = [&]() -> const DocumentSchema::NormalizedAmounts & {
        if (!facts.amounts)
            facts.amounts = document.zqNormalizedAmounts(facts.shared.libraryCurrency(document), sign);
        return *facts.amounts;
    };
    switch (column.column) {
    case Column::type:
        return cell.setText(u"row"_s);
    case Column::id:
        return cell.setText(document.uid());
    case Column::reference:
        return cell.setText(document.name());
    case Column::title:
        return cell.setText(document.title());
    case Column::date:
        return cell.setText(document.dateString());
    case Column::note:
        return cell.setText(document.notes());
    case Column::provider:
        return cell.setText(facts.shared.contactTitle(document).value_or(QString()));
    case Column::category:
        return cell.setText(facts.shared.categoryTitle(document).value_or(QString()));
    case Column::tags:
        return cell.setText(facts.shared.tagTitles(document));
    // A plain document has no amounts, whatever its records still hold.
    case Column::tax:
        if (!receipt())
            return cell.setText(QString());
        return setAmount(cell, sign ? document.signedTax() : document.zqReadTax());
    case Column::gross:
        if (!receipt())
            return cell.setText(QString());
        return setAmount(cell, sign ? document.signedGross() : document.zqGross());
    case Column::currency:
        return cell.setText(receipt() ? document.zqReadCurrencyCode() : QString());
    case Column::taxNorm:
        return setAmount(cell, normalized().tax);
    case Column::netNorm:
        return setAmount(cell, normalized().net);
    case Column::exchangeRate: {
        if (!foreign())
            return cell.setText(QString());
        const std::optional<Decimal> rate = document.exchangeRate();
        return cell.setText(rate ? rate->toString() : QString());
    }
    case Column::exchangeRateDate: {
        if (!foreign())
            return cell.setText(QString());
        const QDateTime rateDate = document.exchangeRateDate();
        // The rate's date becomes a finished text here, whereas the payment date below stays a
        // date that each writer formats itself.
        return cell.setText(rateDate.isValid() ? standardDateDescription(rateDate) : QString());
    }
    case Column::amount:
        return setAmount(cell, normalized().gross);
    case Column::paid: {
        QDateTime paid = document.zqPaymentDate();
        if (!paid.isValid())
            return cell.setText(QString());
        return cell.setDate(std::move(paid));
    }
    case Column::filename:
        return cell.setText(document.promisedFileName());
    case Column::credit:
        // An empty kind gives none and not an empty text, so that the column counts as absent for
        // this document.
        if (QString kind = documentKind(document); !kind.isEmpty())
            return cell.setText(std::move(kind));
        return cell.setNone();
    case Column::taxRate: {
        if (!receipt())
            return cell.setText(QString());
        // Only a pointer is kept, so the details in the shared facts must stay in place while the
        // row is read. Several rate columns of one row then share a single lookup.
        if (!facts.taxDetails)
            facts.taxDetails = &facts.shared.taxDetails(document);
        const std::optional<Decimal> amount = document.taxForRateKey(*facts.taxDetails, column.rateKey, sign);
        // Two kinds of empty meet here: a plain document got an empty text above, while a receipt
        // without a line at this rate gets none, which valueOf() hands on as an invalid QVariant.
        if (!amount)
            return cell.setNone();
        return cell.setAmount(*amount);
    }
    case Column::unknown:
        break;
    }
    // Reached only for the unknown column, since all other cases return from within the switch.
    cell.setNone();
}
