// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

class QComboBox;
class QLabel;
class ZRTextField;
class ZqTextBinding;

// The gross amount panel: the gross amount with its currency, the net amount and, for a document in
// another currency than the library's, the amount in the library currency with the exchange details.
// The amount typed there becomes the document's exchange rate (a rate by hand, without a rate date).
class ZRInfoGross : public ZRInfoPanel
{
    Q_OBJECT
public:
    explicit ZRInfoGross(QObject *parent = nullptr);

    ZRTextField *grossTextField() const { return m_grossTextField; }

    ZRTextField *netTextField() const { return m_netTextField; }

    ZRTextField *amountTextField() const { return m_amountTextField; }

    QComboBox *currencyButton() const { return m_currencyButton; }

    QLabel *grossDetailsLabel() const { return m_grossDetailsLabel; }

    // Whether the library-currency part shows: only for a document in another currency.
    bool showsConvertedAmount() const;

    // The exchange rate from the stored amount in the library currency: amount / gross, both above 0;
    // nothing changes otherwise or for a locked document.
    void doSetAmount();

    void setValueHighlight(const QString &name, const QColor &colour) override;

protected:
    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;

private:
    void fillCurrencies(const DocumentSchema &document);
    void chooseCurrency(int index);

    ZRTextField *m_grossTextField = nullptr;
    ZRTextField *m_netTextField = nullptr;
    ZRTextField *m_amountTextField = nullptr;
    QComboBox *m_currencyButton = nullptr;
    QLabel *m_defaultCurrencyLabel = nullptr;
    QLabel *m_grossDetailsLabel = nullptr;
    QWidget *m_converted = nullptr;
    ZqTextBinding *m_grossBinding = nullptr;
    ZqTextBinding *m_netBinding = nullptr;
    ZqTextBinding *m_amountBinding = nullptr;
};
