// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/BankingSettingsPane.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "settings/ui/SettingsForm.h"
#include "settings/ui/SettingsTextField.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Lays out one section with three text fields over the shared settings record. Each field is tied
// to a getter and a setter of SettingsSchema, and the base class does the reading and writing
// through them. Creating a field also registers its refresher, so the closing refresh() has to
// come after the last field.
BankingSettingsPane::BankingSettingsPane(LibrarySettingsRecords *records, QWidget *parent)
    : LibrarySettingsPane(records, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.banking"_s, u"setbanking"_s, true, this);
    section->contentLayout()->addWidget(zqSettingsNote(zqLocalized(u"s.banking.description"_s), section));
    QFormLayout *form = zqSettingsForm(section);
    m_name = textField(&SettingsSchema::sSepaDebitorName,
                       &SettingsSchema::setSSepaDebitorName,
                       u"s.banking.namePlaceholder"_s);
    form->addRow(zqLocalized(u"s.banking.name"_s), m_name);
    m_iban = textField(&SettingsSchema::sSepaDebitorIBAN,
                       &SettingsSchema::setSSepaDebitorIBAN,
                       u"s.banking.ibanPlaceholder"_s);
    form->addRow(zqLocalized(u"IBAN"_s), m_iban);
    m_bic = textField(&SettingsSchema::sSepaDebitorBIC,
                      &SettingsSchema::setSSepaDebitorBIC,
                      u"s.banking.bicPlaceholder"_s);
    form->addRow(zqLocalized(u"BIC"_s), m_bic);
    layout->addWidget(section);
    layout->addStretch(1);
    zqAlignSettingsLabels(this);
    // Fills the fields for the first time. While the records are unavailable this does nothing,
    // and the fields wait for the next recordsChanged.
    refresh();
}

// Adds only the placeholder; the binding and the refresher come from sharedTextField, so a caller
// just has to put the field into a form.
SettingsTextField *BankingSettingsPane::textField(QString (SettingsSchema::*getter)() const,
                                                  void (SettingsSchema::*setter)(const QString &),
                                                  const QString &placeholderKey)
{
    SettingsTextField *field = sharedTextField(getter, setter);
    field->setPlaceholderText(zqLocalized(placeholderKey));
    return field;
}
