// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoGross.h"

#include "detail/ui/ZRInfoFieldTint.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRBasicControls.h"
#include "foundation/ui/ZqTextBinding.h"
#include "library/ZRLibraryRecords.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// Rates by hand keep ten fraction digits: more than any currency needs, and a stable text in exports.
constexpr int handRateScale = 10;

// Shows a document's gross, net and currency and, for a foreign currency, the amount in the
// default currency with its exchange rate. Text bindings read from the current document and write
// through editDocument(); refresh() brings the widgets back in line with the record. Rate and
// converted amount are linked: typing an amount makes deriveRate() compute the rate from amount
// and gross, and doSetAmount() does so from the stored values.
void deriveRate(DocumentSchema &document)
{
    const std::optional<Decimal> gross = document.gross();
    const std::optional<Decimal> amount = document.amount();
    // Both values must be present and above zero. Otherwise the stored rate and its date stay as
    // they are, which also rules out a division by zero.
    if (!gross || !amount || gross->isNegative() || gross->isZero() || amount->isNegative()
        || amount->isZero())
        return;
    // The emptied date marks the rate as set by hand; exchangeDetails() picks its wording by it.
    document.setExchangeRateDate(QDateTime());
    // The rate is default currency per unit of the document's currency: gross 30 and amount 10
    // give 0.3333333333.
    document.setExchangeRate((*amount / *gross).rounded(handRateScale, Decimal::Rounding::plain));
}

// Picks one of three texts: no rate yet, a rate without a valid date (entered by hand), or a rate
// with the day it was taken.
QString exchangeDetails(const DocumentSchema &document)
{
    const std::optional<Decimal> rate = document.exchangeRate();
    const QString target = document.defaultCurrencyCode();
    if (!rate)
        return zqLocalizedFormat(QStringLiteral("info.noRateYet"), {target});
    const QString rateText = ZRExchangeTransformer().transformedValue(QVariant::fromValue(*rate)).toString();
    const QString source = document.currencyString();
    const QDateTime taken = document.exchangeRateDate();
    if (!taken.isValid())
        return zqLocalizedFormat(QStringLiteral("info.exchangeByHand"), {source, rateText, target});
    const QString day = ZRShortDateTransformer().transformedValue(taken).toString();
    return zqLocalizedFormat(QStringLiteral("info.exchangeDetails"), {source, rateText, target, day});
}

ZRTextField *amountField(QWidget *parent, const char *objectName)
{
    auto *field = new ZRTextField(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setAlignment(Qt::AlignRight);
    return field;
}

} // namespace

ZRInfoGross::ZRInfoGross(QObject *parent)
    : ZRInfoPanel(parent)
{
}

bool ZRInfoGross::showsConvertedAmount() const
{
    // isHidden() reports the flag set by refresh(), so the answer is right even while the panel's
    // window is not on screen. Before the view is loaded the answer is false.
    return m_converted && !m_converted->isHidden();
}

QWidget *ZRInfoGross::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("info.gross"), &content);

    auto *grossRow = new QHBoxLayout;
    m_grossTextField = amountField(panelView, "grossField");
    m_currencyButton = new QComboBox(panelView);
    m_currencyButton->setObjectName(QStringLiteral("currencyButton"));
    m_currencyButton->setMinimumContentsLength(4);
    grossRow->addWidget(m_grossTextField, 1);
    grossRow->addWidget(m_currencyButton);
    content->addLayout(grossRow);

    auto *netRow = new QHBoxLayout;
    netRow->addWidget(new QLabel(zqLocalized(QStringLiteral("info.net")), panelView));
    m_netTextField = amountField(panelView, "netField");
    m_netTextField->setReadOnly(true);
    netRow->addWidget(m_netTextField, 1);
    content->addLayout(netRow);

    m_converted = new QWidget(panelView);
    auto *converted = new QVBoxLayout(m_converted);
    converted->setContentsMargins(0, 0, 0, 0);
    converted->setSpacing(2);
    auto *amountRow = new QHBoxLayout;
    m_amountTextField = amountField(m_converted, "amountField");
    m_defaultCurrencyLabel = new QLabel(m_converted);
    amountRow->addWidget(m_amountTextField, 1);
    amountRow->addWidget(m_defaultCurrencyLabel);
    converted->addLayout(amountRow);
    m_grossDetailsLabel = new QLabel(m_converted);
    m_grossDetailsLabel->setObjectName(QStringLiteral("grossDetailsLabel"));
    m_grossDetailsLabel->setWordWrap(true);
    QFont small = m_grossDetailsLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_grossDetailsLabel->setFont(small);
    converted->addWidget(m_grossDetailsLabel);
    content->addWidget(m_converted);

    // Makes a reader for one decimal getter of the document. It asks for the document on each call
    // instead of capturing a record, so a binding follows a change of document. A missing document
    // and a missing value both read as an empty QVariant.
    const auto shownValue = [this](std::optional<Decimal> (DocumentSchema::*value)() const) {
        return [this, value]() -> QVariant {
            const std::optional<DocumentSchema> shown = document();
            const std::optional<Decimal> number = shown ? ((*shown).*value)() : std::nullopt;
            return number ? QVariant::fromValue(*number) : QVariant();
        };
    };
    const auto amountTransformer = std::make_shared<ZRAmountTransformer>();
    m_grossBinding =
        new ZqTextBinding(m_grossTextField,
                          {shownValue(&DocumentSchema::gross),
                           [this](const QVariant &value) {
                               // The value is passed on as the QVariant the transformer made,
                               // without a conversion to Decimal here; setGrossMagic() interprets
                               // it.
                               editDocument(QStringLiteral("Change Amount"),
                                            [&](DocumentSchema &shown) { shown.setGrossMagic(value); });
                           }},
                          std::make_shared<ZRAmountMagicTransformer>());
    // The net has a reader but an empty writer, matching its read-only field.
    m_netBinding =
        new ZqTextBinding(m_netTextField, {shownValue(&DocumentSchema::zqNet), {}}, amountTransformer);
    m_amountBinding = new ZqTextBinding(
        m_amountTextField,
        {shownValue(&DocumentSchema::amount),
         [this](const QVariant &value) {
             // Amount and rate change inside one editDocument() call, so they belong to the same
             // edit.
             editDocument(QStringLiteral("Change Amount"), [&](DocumentSchema &shown) {
                 // An empty value clears the amount instead of storing a default Decimal.
                 // deriveRate() then returns early and the previous rate remains.
                 shown.setAmount(value.isValid() ? std::optional(value.value<Decimal>()) : std::nullopt);
                 deriveRate(shown);
             });
         }},
        amountTransformer);
    // Qt emits activated for a choice by the user, not for setCurrentIndex(), so filling the list
    // does not write a currency back to the document.
    connect(m_currencyButton, &QComboBox::activated, this, &ZRInfoGross::chooseCurrency);
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoGross::fillCurrencies(const DocumentSchema &document)
{
    // Clearing and refilling moves the current index several times; blocked signals keep those
    // steps from listeners.
    const QSignalBlocker quiet(m_currencyButton);
    m_currencyButton->clear();
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    const QVariantList currencies = owner ? owner->supportedCurrencies() : QVariantList();
    for (const QVariant &entry : currencies) {
        const QString code = entry.toMap().value(QStringLiteral("name")).toString();
        // An entry named "---" becomes a separator line, and entries without a name are skipped.
        if (code == QStringLiteral("---"))
            m_currencyButton->insertSeparator(m_currencyButton->count());
        else if (!code.isEmpty())
            m_currencyButton->addItem(code, code);
    }
    const QString current = document.currencyCode();
    int index = m_currencyButton->findData(current);
    // A code the library does not list is put at the top, so the box shows the document's real
    // currency: with EUR and USD listed, a document in CHF gets CHF at index 0. An empty code
    // without a match leaves the index at -1, which selects nothing.
    if (index < 0 && !current.isEmpty()) {
        m_currencyButton->insertItem(0, current, current);
        index = 0;
    }
    m_currencyButton->setCurrentIndex(index);
}

void ZRInfoGross::chooseCurrency(int index)
{
    // An item without a code, such as a separator, yields an empty string and changes nothing.
    const QString code = m_currencyButton->itemData(index).toString();
    if (code.isEmpty())
        return;
    editDocument(QStringLiteral("Change Currency"),
                 [&](DocumentSchema &shown) { shown.setZqCurrencyCode(code); });
}

void ZRInfoGross::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_grossBinding->refresh();
    m_netBinding->refresh();
    m_amountBinding->refresh();
    // Without a document this is false too, so the inputs are disabled and not just emptied.
    const bool editable = shown && !shown->zqIsLocked();
    for (ZqTextBinding *binding : {m_grossBinding, m_amountBinding})
        binding->setEditable(editable);
    m_grossTextField->setEnabled(editable);
    // The net follows from gross and tax and is never typed; it looks as the gross beside it does, so
    // that a locked document shows no field that seems to take input.
    m_netTextField->setEnabled(editable);
    m_amountTextField->setEnabled(editable);
    m_currencyButton->setEnabled(editable);
    // No currency code counts as foreign too: its amount needs a rate as much as any other.
    const bool foreign = shown && !shown->zqIsDefaultCurrency();
    m_converted->setHidden(!foreign);
    // Without a document the list and the labels keep their last content; the list is disabled by
    // then and the converted part hidden.
    if (shown) {
        fillCurrencies(*shown);
        m_defaultCurrencyLabel->setText(shown->defaultCurrencyCode());
        m_grossDetailsLabel->setText(exchangeDetails(*shown));
    }
    // Comes last because the hidden or shown part and the wrapped details text both change the
    // height the panel needs.
    fitHeight();
}

void ZRInfoGross::commitEditing()
{
    // Gross goes first: the amount's writer derives the rate from the stored gross, so a gross
    // typed just before must already be written.
    m_grossBinding->commit();
    m_amountBinding->commit();
}

// Recomputes the rate from the stored gross and amount; the limits in deriveRate() apply, so
// nothing is set unless both are positive.
void ZRInfoGross::doSetAmount()
{
    editDocument(QStringLiteral("Change Exchange Rate"), deriveRate);
}

void ZRInfoGross::setValueHighlight(const QString &name, const QColor &colour)
{
    // A highlight that arrives before the view is loaded is dropped, not kept for later.
    if (isViewLoaded())
        zrTintInfoField(m_grossTextField, name, QStringLiteral("gross"), colour);
}
