// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TaxRate.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class ZqFlowLayout;

// A list of tax rates as chips, lowest rate first, each with a remove button, followed by a chip holding
// the field for a new rate and its add button; the chips wrap onto new lines. It does not keep the list:
// the owner stores what ratesEdited() hands it and shows the stored list again with setRates(). Shared by
// the creation form and the library settings. Main thread only.
class TaxRateChipEditor : public QWidget
{
    Q_OBJECT

public:
    explicit TaxRateChipEditor(QWidget *parent = nullptr);

    // Shows the rates; the typed text stays.
    void setRates(const TaxRates &rates);

    const TaxRates &rates() const { return m_rates; }

    // Adds the typed rate to the shown list (Return in the field, which goes no further, or the add
    // button) and empties the field; false, with nothing handed out and the text left for correcting,
    // when it is no rate from above 0 to 100.
    bool addTypedTaxRate();
    // Hands out the shown list without the key, also when it has no such entry.
    void removeTaxRate(const QString &key);

    // The chips' texts in their order, the new-rate chip left out.
    QStringList chipTexts() const;

    QLineEdit *input() const { return m_input; }

Q_SIGNALS:
    void ratesEdited(const TaxRates &rates);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ZqFlowLayout *m_chips;
    QLineEdit *m_input;
    TaxRates m_rates;
    QStringList m_shownKeys;
};
