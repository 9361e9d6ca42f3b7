// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class AppHelpLabel;
class PasswordStrengthMeter;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class StateCreate;
class TaxRateChipEditor;

// The form below the library save panel's file list: it edits the dialog's state in place, showing the
// rows of the state's mode (storage type and encryption always; currency and tax rates for a new or demo
// library; the document count for a demo library; the copy options for a copy). Every control writes
// straight into the state; the panel's buttons end the dialog. Showing or hiding the password area grows
// or shrinks the window by the area's height, so the panel's file list keeps its rows. Main thread only.
class ZqLibraryCreateView : public QWidget
{
    Q_OBJECT

public:
    explicit ZqLibraryCreateView(StateCreate *state, QWidget *parent = nullptr);

    // Adds the typed rate (the input line's action); false, with the state and the text unchanged, when
    // the text is no rate from above 0 to 100.
    bool addTypedTaxRate();
    void removeTaxRate(const QString &key);

    // The mismatch text of the password area: none while either field is empty or both are equal.
    std::optional<QString> mismatchText() const;

    // Whether the row of a control is shown (for tests and screenshots).
    bool isRowShown(const QString &labelKey) const;
    // The chips' texts in their order.
    QStringList chipTexts() const;

    QLineEdit *taxRateInput() const;

    QLineEdit *passwordField() const { return m_password; }

    QComboBox *currencyPicker() const { return m_currency; }

    PasswordStrengthMeter *strengthMeter() const { return m_meter; }

    QWidget *passwordWarning() const { return m_warning; }

private:
    void syncFromState();
    // The height the form needs at its present width.
    int neededHeight() const;
    // Resizes the window holding the form (not past the screen), leaving the other rows their heights.
    void resizeWindowBy(int delta);
    void addRow(const QString &labelKey, const QString &anchor, QWidget *control, int indent = 0);
    void addPlainRow(QWidget *control, const QString &key, int indent);
    // The switch writes its value with the setter.
    void bindSwitch(QCheckBox *box, void (StateCreate::*setter)(bool));
    // A password field in its indented row, titled with the key's text, writing with the setter.
    QLineEdit *passwordField(const QString &key, void (StateCreate::*setter)(const QString &));

    QPointer<StateCreate> m_state;
    QFormLayout *m_form = nullptr;
    QComboBox *m_storage = nullptr;
    QComboBox *m_currency = nullptr;
    TaxRateChipEditor *m_taxChips = nullptr;
    QLabel *m_noTaxRates = nullptr;
    QSpinBox *m_fakeCount = nullptr;
    QCheckBox *m_stripHistory = nullptr;
    QCheckBox *m_stripOriginal = nullptr;
    QCheckBox *m_repairMode = nullptr;
    QCheckBox *m_openAfter = nullptr;
    QCheckBox *m_useEncryption = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_passwordConfirm = nullptr;
    PasswordStrengthMeter *m_meter = nullptr;
    QWidget *m_warning = nullptr;
    std::map<QString, QWidget *> m_rows; // label key -> the row's field widget
};
