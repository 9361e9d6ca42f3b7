// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/GeneralSettingsPane.h"

#include "create/ui/TaxRateChipEditor.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "model/DocumentSchema.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/ReferenceSettingsSection.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SettingsForm.h"
#include "settings/ui/SettingsTextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the sections from top to bottom and gives the editable controls two paths: a handler that
// writes a change through the records, and a refresher that shows the stored value again.
// flagSwitch sets up both by itself; the other controls register theirs here. The base class runs
// the refreshers on recordsChanged and in the refresh() that ends the constructor, so a control
// added after that call would start without its value. The static helpers translate between stored
// values and what the controls show.
GeneralSettingsPane::GeneralSettingsPane(LibrarySettingsRecords *records, QWidget *parent)
    : LibrarySettingsPane(records, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    AppHelpSection *general = zqSettingsSection(u"s.general"_s, {}, false, this);
    QFormLayout *generalForm = zqSettingsForm(general);
    m_deviceTitle = new SettingsTextField(
        [this] {
            // The records pointer is null once the records object is destroyed; the field then
            // reads as empty, as it does without a local record.
            const std::optional<LocalSchema> local =
                settingsRecords() ? settingsRecords()->local() : std::nullopt;
            return local ? local->title() : QString();
        },
        [this](const QString &text) {
            // An emptied field stores the empty text: the history names this machine by it.
            const QString stored = text.isNull() ? u""_s : text;
            // This edit goes to the local record, while the other handlers in this constructor
            // write the shared one. The text is captured by reference, so the edit has to run
            // before the handler returns.
            settingsRecords()->editLocal([&stored](LocalSchema &record) { record.setTitle(stored); });
        });
    zqAddSettingsRow(generalForm, u"s.deviceTitle"_s, u"deviceid"_s, m_deviceTitle);
    addRefresher([this] { m_deviceTitle->refresh(); });

    m_revisionSafety = new SettingsSegmentedPicker(
        {{zqLocalized(u"s.revisionSafetyModeOff"_s), 0}, {zqLocalized(u"s.revisionSafetyModeOn"_s), 1}});
    connect(m_revisionSafety, &SettingsSegmentedPicker::valueChosen, this, [this](int mode) {
        // The segment's value is stored as it is, 0 for off and 1 for on, so narrowing it to 16
        // bits loses nothing.
        settingsRecords()->editShared(
            [mode](SettingsSchema &record) { record.setSRevisionSafetyMode(static_cast<qint16>(mode)); });
    });
    zqAddSettingsRow(generalForm, u"s.revisionSafetyMode"_s, u"revsafe"_s, m_revisionSafety);
    addRefresher([this] {
        // Without a shared record the picker keeps what it last showed, unlike the currency, tax
        // rates and document type below, which fall back to a default.
        if (const std::optional<SettingsSchema> shared = settingsRecords()->shared())
            m_revisionSafety->setValue(shared->sRevisionSafetyMode());
    });

    m_duplicateDetection =
        flagSwitch(&SettingsSchema::sDuplicateDetection, &SettingsSchema::setSDuplicateDetection);
    zqAddSettingsRow(generalForm, u"s.duplicateDetectionLabel"_s, u"duplicate"_s, m_duplicateDetection);
    m_exchangeRate = flagSwitch(&SettingsSchema::sExchangeRate, &SettingsSchema::setSExchangeRate);
    zqAddSettingsRow(generalForm, u"s.exchangeRateLabel"_s, u"amount"_s, m_exchangeRate);
    layout->addWidget(general);

    AppHelpSection *document = zqSettingsSection(u"s.documentSection"_s, {}, false, this);
    QFormLayout *documentForm = zqSettingsForm(document);
    m_currency = new QLabel;
    // The currency is only displayed here, with no handler to change it, but its code can be
    // selected and copied.
    m_currency->setTextInteractionFlags(Qt::TextSelectableByMouse);
    zqAddSettingsRow(documentForm, u"s.currencyLabel"_s, u"setcurrency"_s, m_currency);
    addRefresher([this] {
        const std::optional<SettingsSchema> shared = settingsRecords()->shared();
        // A missing record is treated like an empty currency, so the label shows the locale's
        // currency. That fallback is for display and is not stored.
        m_currency->setText(shownCurrency(shared ? shared->sCurrency() : QString()));
    });

    m_taxRates = new TaxRateChipEditor;
    connect(m_taxRates, &TaxRateChipEditor::ratesEdited, this, [this](const TaxRates &rates) {
        // Stores the whole TaxRates value it is handed, replacing the previous one rather than
        // merging into it.
        settingsRecords()->editShared([&rates](SettingsSchema &record) { record.setZqTaxRates(rates); });
    });
    zqAddSettingsRow(documentForm, u"s.taxRatesLabel"_s, u"settaxrates"_s, m_taxRates);
    addRefresher([this] {
        const std::optional<SettingsSchema> shared = settingsRecords()->shared();
        m_taxRates->setRates(shared ? shared->zqTaxRates() : TaxRates());
    });

    m_doctype = new AppDocTypeSegmentedControl<DoctypeSegment>(
        DoctypeSegment::allCases(),
        DoctypeSegment::debit,
        [this](DoctypeSegment segment) {
            // The record holds a document type uid, not a segment: choosing credit stores
            // incomeDocTypeUid, which segmentForDoctype later turns back into credit.
            const QString uid = doctypeForSegment(segment);
            settingsRecords()->editShared([&uid](SettingsSchema &record) { record.setSDefaultDoctype(uid); });
        });
    // 216 pixels, 72 for each of the three segments that doctypeForSegment handles; a further
    // segment needs a larger factor.
    m_doctype->setFixedWidth(3 * 72);
    zqAddSettingsRow(documentForm, u"s.defaultDocType"_s, u"setdocument"_s, m_doctype);
    addRefresher([this] {
        const std::optional<SettingsSchema> shared = settingsRecords()->shared();
        m_doctype->setSelectedSegment(segmentForDoctype(shared ? shared->sDefaultDoctype() : QString()));
    });
    layout->addWidget(document);

    AppHelpSection *feature = zqSettingsSection(u"s.featureSection"_s, {}, false, this);
    QFormLayout *featureForm = zqSettingsForm(feature);
    m_classification =
        flagSwitch(&SettingsSchema::sFeatureClassification, &SettingsSchema::setSFeatureClassification);
    zqAddSettingsRow(featureForm, u"s.featureClassificationLabel"_s, u"classification"_s, m_classification);
    m_identifier = flagSwitch(&SettingsSchema::sFeatureIdentifier, &SettingsSchema::setSFeatureIdentifier);
    zqAddSettingsRow(featureForm, u"s.featureIdentifierLabel"_s, u"title"_s, m_identifier);
    m_currencyRecognition =
        flagSwitch(&SettingsSchema::sFeatureCurrency, &SettingsSchema::setSFeatureCurrency);
    zqAddSettingsRow(featureForm, u"s.featureCurrencyLabel"_s, u"setcurrency"_s, m_currencyRecognition);

    m_featurePages = zqSettingsPopup(zqNumberChoices(5), this);
    // activated is emitted for a choice by the user and not when code sets the index, so the
    // refresher below cannot write back what it shows. Choosing the same item again does store it
    // again.
    connect(m_featurePages, &QComboBox::activated, this, [this](int index) {
        // The page count comes from the item's data, not from its row. Without a shared record the
        // choice is dropped.
        const int pages = m_featurePages->itemData(index).toInt();
        // The accessor stores and saves in the record's context: one change.
        if (std::optional<SettingsSchema> shared = settingsRecords()->shared())
            shared->setZqFeaturePages(pages);
    });
    zqAddSettingsRow(featureForm, u"s.featurePagesLabel"_s, u"setfeaturerecognition"_s, m_featurePages);
    addRefresher([this] {
        if (const std::optional<SettingsSchema> shared = settingsRecords()->shared())
            zqShowPopupValue(m_featurePages, shared->zqFeaturePages());
    });

    // The row numbers run opposite to the values: month first is row 0 but carries 1, day first is
    // row 1 but carries 0. Both the handler and the refresher must therefore go by the item data.
    // Choosing the first row gives index 0, data 1 and monthFirst true.
    m_dateFormat = zqSettingsPopup({{zqLocalized(u"s.featureDateFormatMDYOption"_s), 1},
                                    {zqLocalized(u"s.featureDateFormatDMYOption"_s), 0}},
                                   this);
    connect(m_dateFormat, &QComboBox::activated, this, [this](int index) {
        const bool monthFirst = m_dateFormat->itemData(index).toInt() == 1;
        settingsRecords()->editShared(
            [monthFirst](SettingsSchema &record) { record.setSFeatureDateFormatMDY(monthFirst); });
    });
    zqAddSettingsRow(featureForm, u"s.featureDateFormatMDYLabel"_s, u"setfeaturerecognition"_s, m_dateFormat);
    addRefresher([this] {
        if (const std::optional<SettingsSchema> shared = settingsRecords()->shared())
            zqShowPopupValue(m_dateFormat, shared->sFeatureDateFormatMDY() ? 1 : 0);
    });
    layout->addWidget(feature);

    // The section receives the records itself, and no refresher is added for it here.
    m_reference = new ReferenceSettingsSection(records, this);
    layout->addWidget(m_reference);
    layout->addStretch(1);

    zqAlignSettingsLabels(this);
    // Has to stay behind all addRefresher calls, as it runs just those registered so far.
    refresh();
}

DoctypeSegment GeneralSettingsPane::segmentForDoctype(const QString &uid)
{
    if (uid == QLatin1String(DocumentSchema::plainDocumentTypeUid))
        return DoctypeSegment::document;
    if (uid == QLatin1String(DocumentSchema::incomeDocTypeUid))
        return DoctypeSegment::credit;
    // The mapping does not round-trip for other uids: an empty uid becomes debit, and
    // doctypeForSegment turns debit into expenseDocTypeUid, not back into an empty text.
    return DoctypeSegment::debit;
}

QString GeneralSettingsPane::doctypeForSegment(DoctypeSegment segment)
{
    // Debit leaves the switch for the final return, so a value outside the three cases would also
    // give the expense uid.
    switch (segment.value()) {
    case DoctypeSegment::credit:
        return QString::fromLatin1(DocumentSchema::incomeDocTypeUid);
    case DoctypeSegment::document:
        return QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    case DoctypeSegment::debit:
        break;
    }
    return QString::fromLatin1(DocumentSchema::expenseDocTypeUid);
}

QString GeneralSettingsPane::shownCurrency(const QString &stored)
{
    if (!stored.isEmpty())
        return stored;
    // Asks the default locale for the ISO code rather than the symbol, for example "EUR" instead
    // of "€" for Germany. A locale without a currency, such as the C locale, gives an empty text
    // and so "USD". A stored "CHF" never gets this far.
    const QString localeCurrency = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    return localeCurrency.isEmpty() ? u"USD"_s : localeCurrency;
}
