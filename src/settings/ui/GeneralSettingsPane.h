// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/AppDocTypeSegmentedControl.h"
#include "foundation/ui/DoctypeSegment.h"
#include "settings/ui/LibrarySettingsPane.h"

class QCheckBox;
class QComboBox;
class QLabel;
class ReferenceSettingsSection;
class SettingsSegmentedPicker;
class SettingsTextField;
class TaxRateChipEditor;

// The general tab of a library's settings: this machine's name, revision safety, duplicate detection,
// exchange rates, the library's currency, tax rates and default document type, the switches of feature
// recognition, and the reference numbers. Every control writes its setting as soon as it is changed; the
// controls follow the records whoever changes them. Main thread only.
class GeneralSettingsPane : public LibrarySettingsPane
{
    Q_OBJECT

public:
    explicit GeneralSettingsPane(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    // The default document type a stored uid stands for: the credit and the document uid their own, any
    // other (the debit uid, none, an unknown one) debit.
    static DoctypeSegment segmentForDoctype(const QString &uid);
    static QString doctypeForSegment(DoctypeSegment segment);
    // The library's currency: the stored code, else the currency of the user's locale, else "USD".
    static QString shownCurrency(const QString &stored);

    SettingsTextField *deviceTitleField() const { return m_deviceTitle; }

    SettingsSegmentedPicker *revisionSafetyPicker() const { return m_revisionSafety; }

    QCheckBox *duplicateDetectionSwitch() const { return m_duplicateDetection; }

    QCheckBox *exchangeRateSwitch() const { return m_exchangeRate; }

    QLabel *currencyLabel() const { return m_currency; }

    TaxRateChipEditor *taxRates() const { return m_taxRates; }

    AppDocTypeSegmentedControl<DoctypeSegment> *doctypeControl() const { return m_doctype; }

    QCheckBox *classificationSwitch() const { return m_classification; }

    QCheckBox *identifierSwitch() const { return m_identifier; }

    QCheckBox *currencyRecognitionSwitch() const { return m_currencyRecognition; }

    QComboBox *featurePagesPopup() const { return m_featurePages; }

    QComboBox *dateFormatPopup() const { return m_dateFormat; }

    ReferenceSettingsSection *referenceSection() const { return m_reference; }

private:
    SettingsTextField *m_deviceTitle;
    SettingsSegmentedPicker *m_revisionSafety;
    QCheckBox *m_duplicateDetection;
    QCheckBox *m_exchangeRate;
    QLabel *m_currency;
    TaxRateChipEditor *m_taxRates;
    AppDocTypeSegmentedControl<DoctypeSegment> *m_doctype;
    QCheckBox *m_classification;
    QCheckBox *m_identifier;
    QCheckBox *m_currencyRecognition;
    QComboBox *m_featurePages;
    QComboBox *m_dateFormat;
    ReferenceSettingsSection *m_reference;
};
