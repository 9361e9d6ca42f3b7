// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"
#include "foundation/Decimal.h"

#include <QMap>

#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class ZRTextField;
class ZqTextBinding;

// The tax values panel: one row per tax rate of the library, smallest rate first, each with a quick-set
// button, the tax amount of that rate and the document's currency, and the total tax below. Typed
// amounts go into a local copy keyed by formatTaxRate() and reach the document's tax details when a
// field's editing ends; the copy reloads whenever the document changes.
class ZRInfoTaxValues : public ZRInfoPanel
{
    Q_OBJECT
public:
    // Rows beyond this many are not built; a library with more rates is a mistake, not a use.
    static constexpr int maximumRows = 100;

    explicit ZRInfoTaxValues(QObject *parent = nullptr);

    // The library's rates, smallest first.
    std::vector<double> taxRates() const;

    const QMap<QString, Decimal> &localTaxValues() const { return m_localTaxValues; }

    // Stores the amount of the rate in the local copy, or removes it for none; the document is untouched.
    void setLocalTax(const std::optional<Decimal> &amount, double rate);

    // The local copy into the document's tax details (a rate without an amount loses its detail) and the
    // total tax updated; details of rates the library does not list stay.
    void doRefreshTaxes();

    // The tax the gross amount holds at the rate of the row becomes the document's only tax detail.
    void doQuickSet(int rowIndex);

    // Reloads the local copy from the document's tax details.
    void handleUpdateTaxes();

    int rowCount() const { return int(m_rows.size()); }

    QPushButton *quickSetButton(int row) const { return m_rows.at(std::size_t(row)).button; }

    ZRTextField *amountField(int row) const { return m_rows.at(std::size_t(row)).field; }

    QLabel *sumLabel() const { return m_sumLabel; }

    // The total tax: the field that value highlights tint.
    ZRTextField *textField() const { return m_textField; }

    void setValueHighlight(const QString &name, const QColor &colour) override;

protected:
    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;

private:
    struct Row {
        double rate;
        QPushButton *button;
        ZRTextField *field;
        QLabel *currency;
        ZqTextBinding *binding;
    };

    void buildRows();
    void removeRows();

    QMap<QString, Decimal> m_localTaxValues;
    std::vector<Row> m_rows;
    std::vector<double> m_builtRates;
    QWidget *m_valueContainer = nullptr;
    QGridLayout *m_grid = nullptr;
    QLabel *m_sumLabel = nullptr;
    ZRTextField *m_textField = nullptr;
    ZqTextBinding *m_sumBinding = nullptr;
};
