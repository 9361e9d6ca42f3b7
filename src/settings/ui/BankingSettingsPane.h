// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "settings/ui/LibrarySettingsPane.h"

class SettingsTextField;

// The banking tab of a library's settings: the debtor's name, IBAN and BIC that credit transfers use.
// What is typed is stored exactly as typed (spaces, lower case and all); the places that use the IBAN
// check it. Main thread only.
class BankingSettingsPane : public LibrarySettingsPane
{
    Q_OBJECT

public:
    explicit BankingSettingsPane(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    SettingsTextField *nameField() const { return m_name; }

    SettingsTextField *ibanField() const { return m_iban; }

    SettingsTextField *bicField() const { return m_bic; }

private:
    SettingsTextField *textField(QString (SettingsSchema::*getter)() const,
                                 void (SettingsSchema::*setter)(const QString &),
                                 const QString &placeholderKey);

    SettingsTextField *m_name;
    SettingsTextField *m_iban;
    SettingsTextField *m_bic;
};
