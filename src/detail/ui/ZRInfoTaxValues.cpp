// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTaxValues.h"

#include "detail/ui/ZRInfoFieldTint.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRBasicControls.h"
#include "foundation/ui/ZqTextBinding.h"
#include "library/ZRLibraryRecords.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// "19 %", "5.5 %": the rate's key text, a thin space and the sign.
QString rateTitle(double rate)
{
    return zqTaxRateKey(rate) + QChar(0x2009) + u'%';
}

} // namespace

ZRInfoTaxValues::ZRInfoTaxValues(QObject *parent)
    : ZRInfoPanel(parent)
{
}

std::vector<double> ZRInfoTaxValues::taxRates() const
{
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    const std::optional<SettingsSchema> settings = owner ? owner->settingsShare() : std::nullopt;
    std::vector<double> rates;
    // Without a library or settings the list is empty, so buildRows() makes no rows and refresh()
    // hides the total.
    if (!settings)
        return rates;
    for (const auto &[key, rate] : settings->zqTaxRates())
        rates.push_back(rate.rate());
    // Sorted as numbers, so 7 comes before 19. The row index follows this order, and the fixed
    // order lets buildRows() compare two lists directly.
    std::sort(rates.begin(), rates.end());
    return rates;
}

// Builds only the empty grid and the total. The rows depend on the library's rates and are made by
// buildRows() at each refresh that finds other rates.
QWidget *ZRInfoTaxValues::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("info.tax"), &content);
    m_valueContainer = new QWidget(panelView);
    m_valueContainer->setObjectName(QStringLiteral("taxRows"));
    m_grid = new QGridLayout(m_valueContainer);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnStretch(1, 1);
    content->addWidget(m_valueContainer);

    auto *sumRow = new QHBoxLayout;
    m_sumLabel = new QLabel(zqLocalized(QStringLiteral("info.taxTotal")), panelView);
    m_textField = new ZRTextField(panelView);
    m_textField->setObjectName(QStringLiteral("taxSumField"));
    m_textField->setAlignment(Qt::AlignRight);
    m_textField->setReadOnly(true);
    sumRow->addWidget(m_sumLabel);
    sumRow->addWidget(m_textField, 1);
    content->addLayout(sumRow);
    // The write half is empty because the field is read-only: the total changes through edits of
    // the document and comes back with refresh(). A document without a total gives an invalid
    // value.
    m_sumBinding = new ZqTextBinding(m_textField,
                                     {[this]() -> QVariant {
                                          const std::optional<DocumentSchema> shown = document();
                                          const std::optional<Decimal> tax =
                                              shown ? shown->tax() : std::nullopt;
                                          return tax ? QVariant::fromValue(*tax) : QVariant();
                                      },
                                      {}},
                                     std::make_shared<ZRAmountTransformer>());
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

// Deleting a widget also takes it out of the grid. The built rates are cleared together with the
// rows, so that the two keep describing the same state.
void ZRInfoTaxValues::removeRows()
{
    for (const Row &row : m_rows) {
        delete row.button;
        delete row.field;
        delete row.currency;
    }
    m_rows.clear();
    m_builtRates.clear();
}

void ZRInfoTaxValues::buildRows()
{
    const std::vector<double> rates = taxRates();
    // Unchanged rates keep their rows, so a refresh after an edit leaves the fields, and the focus
    // in them, in place.
    if (rates == m_builtRates && !m_rows.empty())
        return;
    removeRows();
    // Holds all rates, also those past maximumRows: with 120 rates there are 100 rows, and the
    // comparison above still finds the list unchanged next time.
    m_builtRates = rates;
    const auto amountTransformer = std::make_shared<ZRAmountTransformer>();
    const int shown = std::min(int(rates.size()), maximumRows);
    for (int index = 0; index < shown; ++index) {
        const double rate = rates[std::size_t(index)];
        Row row{rate,
                new QPushButton(rateTitle(rate), m_valueContainer),
                new ZRTextField(m_valueContainer),
                new QLabel(m_valueContainer),
                nullptr};
        row.button->setObjectName(QStringLiteral("quickSet%1").arg(index));
        row.field->setObjectName(QStringLiteral("taxValue%1").arg(index));
        row.field->setAlignment(Qt::AlignRight);
        const QString key = formatTaxRate(rate);
        // The field reads from the local copy, not from the document, so handleUpdateTaxes() has
        // to fill the copy before a binding is refreshed. Key and rate are captured by value,
        // since both locals end with this pass of the loop.
        row.binding = new ZqTextBinding(
            row.field,
            {[this, key]() -> QVariant {
                 const auto found = m_localTaxValues.constFind(key);
                 return found == m_localTaxValues.constEnd() ? QVariant() : QVariant::fromValue(*found);
             },
             [this, rate](const QVariant &value) {
                 // An invalid value removes the rate's entry. The call after it writes the amounts
                 // of all listed rates to the document, not only this one.
                 setLocalTax(value.isValid() ? std::optional(value.value<Decimal>()) : std::nullopt, rate);
                 doRefreshTaxes();
             }},
            amountTransformer);
        // The index equals the row's place in m_rows, because rows are appended in this same
        // order.
        connect(row.button, &QPushButton::clicked, this, [this, index] { doQuickSet(index); });
        m_grid->addWidget(row.button, index, 0);
        m_grid->addWidget(row.field, index, 1);
        m_grid->addWidget(row.currency, index, 2);
        // Widgets added to a shown container stay hidden, and out of its layout, until shown.
        for (QWidget *control : {static_cast<QWidget *>(row.button),
                                 static_cast<QWidget *>(row.field),
                                 static_cast<QWidget *>(row.currency)})
            control->show();
        m_rows.push_back(row);
    }
}

void ZRInfoTaxValues::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown) {
        removeRows();
        return;
    }
    buildRows();
    // Runs between building the rows and refreshing their bindings: the bindings read the local
    // copy, and would otherwise show the amounts from before the change.
    handleUpdateTaxes();
    const bool editable = !shown->zqIsLocked();
    const QString currency = shown->currencyString();
    for (const Row &row : m_rows) {
        row.binding->refresh();
        row.binding->setEditable(editable);
        row.field->setEnabled(editable);
        row.button->setEnabled(editable);
        row.currency->setText(currency);
    }
    m_sumBinding->refresh();
    // A library without rates shows no total either. The test is on the rates buildRows() has just
    // stored.
    m_sumLabel->setHidden(m_builtRates.empty());
    m_textField->setHidden(m_builtRates.empty());
    // A hidden panel's layout does not hear of new rows by itself.
    m_valueContainer->updateGeometry();
    fitHeight();
}

// A pending amount travels through the row's write callback into the local copy and the document.
// The total's binding is left out, as it has nothing to write.
void ZRInfoTaxValues::commitEditing()
{
    for (const Row &row : m_rows)
        row.binding->commit();
}

// Each access to the copy uses the text from formatTaxRate() as its key, so no lookup depends on
// comparing doubles. An amount of zero is stored as an entry; only a missing amount removes one.
void ZRInfoTaxValues::setLocalTax(const std::optional<Decimal> &amount, double rate)
{
    if (amount)
        m_localTaxValues.insert(formatTaxRate(rate), *amount);
    else
        m_localTaxValues.remove(formatTaxRate(rate));
}

void ZRInfoTaxValues::handleUpdateTaxes()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown)
        return;
    // A rate without a detail in the document gives no amount, which removes its entry, so a
    // listed rate does not keep an amount from the document shown before.
    for (double rate : taxRates())
        setLocalTax(shown->taxForRate(rate), rate);
}

void ZRInfoTaxValues::doRefreshTaxes()
{
    // Read once before the edit, like the copy below, so that rates and amounts stay those of one
    // moment.
    const std::vector<double> rates = taxRates();
    // A reload during the writes must not change what is written.
    const QMap<QString, Decimal> snapshot = m_localTaxValues;
    editDocument(QStringLiteral("Change Tax"), [&](DocumentSchema &shown) {
        for (double rate : rates) {
            const auto found = snapshot.constFind(formatTaxRate(rate));
            shown.zqSetTaxDetailWithPercent(rate,
                                            found == snapshot.constEnd() ? std::nullopt
                                                                         : std::optional(*found));
        }
        // Comes after the loop, so that the total takes in the amounts just written.
        shown.zqTaxUpdateSum();
    });
}

void ZRInfoTaxValues::doQuickSet(int rowIndex)
{
    // A value still being typed counts first.
    commitEditing();
    // Checked only after the commit, which can refresh the panel and so change the number of rows.
    if (rowIndex < 0 || rowIndex >= rowCount())
        return;
    // Copied out of the row, because the edit can lead to a refresh that replaces m_rows.
    const double rate = m_rows.at(std::size_t(rowIndex)).rate;
    editDocument(QStringLiteral("Change Tax"), [&](DocumentSchema &shown) {
        const std::optional<Decimal> gross = shown.gross();
        const std::optional<Decimal> percent = Decimal::fromDouble(rate);
        if (!gross || !percent)
            return;
        // The tax a gross amount holds at a rate: gross x rate / (100 + rate).
        const Decimal hundred = Decimal::fromInt64(100);
        // A gross of 238 at 19 gives 238 x 19 / 119 = 38, leaving 200 net. A gross of 50 at 7
        // gives 350 / 107 = 3.2710..., which is stored as 3.27. Multiplying first keeps the
        // division, and its rounding, to one step at the end.
        const std::optional<Decimal> tax = (*gross * *percent).dividedBy(hundred + *percent);
        if (tax)
            shown.setTax(twoDigits(*tax), rate);
    });
}

void ZRInfoTaxValues::setValueHighlight(const QString &name, const QColor &colour)
{
    // The total's field does not exist until loadView() has run; a highlight reported earlier is
    // dropped.
    if (isViewLoaded())
        zrTintInfoField(m_textField, name, QStringLiteral("tax"), colour);
}
