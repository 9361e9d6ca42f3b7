// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreateView.h"

#include "create/StateCreate.h"
#include "create/ZqCurrentCurrencies.h"
#include "create/ui/PasswordStrengthMeter.h"
#include "create/ui/PasswordWarningBox.h"
#include "create/ui/TaxRateChipEditor.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpLabel.h"
#include "foundation/ui/ZqFlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Builds the creation form once with all its rows and from then on shows, hides and refills them.
// User input goes through the lambdas into StateCreate, whose changed signal runs syncFromState,
// which copies the state back into the controls. m_rows ties each row's key to the widget given to
// the form layout, and row visibility is set and read through it. The state is held by a QPointer,
// so the handlers do nothing once it is gone.
constexpr int indentWidth = 20;
const QString meterRow = QStringLiteral("meter");
const QString warningRow = QStringLiteral("warning");

// With no indent the control itself comes back, otherwise a holder that takes ownership of it; the
// caller must put the returned widget, not the control, into the form.
QWidget *indented(QWidget *control, int indent)
{
    if (indent == 0)
        return control;
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(control);
    return holder;
}

} // namespace

// Rows appear in the order they are added here. With a null state the form is still built, but its
// handlers stay idle and no row is hidden.
ZqLibraryCreateView::ZqLibraryCreateView(StateCreate *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A copy is made from the open library: the section says so rather than offering a new one.
    const bool copy = state && state->mode() == StateCreateMode::duplicate;
    auto *section = new QGroupBox(zqLocalized(copy ? QStringLiteral("save.copy.sectionTitle")
                                                   : QStringLiteral("new.dialogExtensionTitle")),
                                  this);
    outer->addWidget(section);
    m_form = new QFormLayout(section);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_storage = new QComboBox;
    m_storage->addItem(zqLocalized(QStringLiteral("s.storageTypePackage")), true);
    m_storage->addItem(zqLocalized(QStringLiteral("s.storageTypeFolder")), false);
    // activated fires for the user's choice and not for setCurrentIndex, so a sync does not write
    // back.
    connect(m_storage, &QComboBox::activated, this, [this](int index) {
        if (m_state)
            m_state->setIsPackage(m_storage->itemData(index).toBool());
    });
    addRow(QStringLiteral("s.storageTypeLabel"), QStringLiteral("folder"), m_storage);

    m_currency = new QComboBox;
    // The item data holds the bare code, which goes into the state and is what findData looks up,
    // so the visible text may change freely. A currency whose name equals its code shows the code
    // once, not twice.
    for (const ZqCurrency &currency : zqCurrentCurrencies(QLocale()))
        m_currency->addItem(
            currency.name == currency.code
                ? currency.code
                : zqLocalizedFormat(QStringLiteral("s.currencyChoice"), {currency.code, currency.name}),
            currency.code);
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        if (m_state)
            m_state->setCurrency(m_currency->itemData(index).toString());
    });
    addRow(QStringLiteral("s.currencyLabel"), QStringLiteral("setcurrency"), m_currency);

    m_taxChips = new TaxRateChipEditor;
    connect(m_taxChips, &TaxRateChipEditor::ratesEdited, this, [this](const TaxRates &rates) {
        if (m_state)
            m_state->setTaxRates(rates);
    });
    addRow(QStringLiteral("s.taxRatesLabel"), QStringLiteral("settaxrates"), m_taxChips);
    // A region without built-in rates leaves the list empty; without a word the tax panel of every
    // document would later show no rows, with nothing to say why.
    m_noTaxRates = new QLabel(zqLocalized(QStringLiteral("new.noTaxRates")));
    m_noTaxRates->setObjectName(QStringLiteral("noTaxRatesNotice"));
    m_noTaxRates->setWordWrap(true);
    addPlainRow(m_noTaxRates, QStringLiteral("new.noTaxRates"), 0);

    m_fakeCount = new QSpinBox;
    // syncFromState clamps to the same bounds; change both together.
    m_fakeCount->setRange(0, 1000000);
    m_fakeCount->setAlignment(Qt::AlignRight);
    m_fakeCount->setFixedWidth(80);
    connect(m_fakeCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_state)
            m_state->setFakeCount(value);
    });
    m_form->addRow(zqLocalized(QStringLiteral("s.fakeCountLabel")), m_fakeCount);
    // This row bypasses addRow, so it is registered by hand; syncFromState would throw from at()
    // for a missing key.
    m_rows[QStringLiteral("s.fakeCountLabel")] = m_fakeCount;

    m_stripHistory = new QCheckBox;
    bindSwitch(m_stripHistory, &StateCreate::setStripHistory);
    addRow(QStringLiteral("s.stripHistory"), QStringLiteral("copy"), m_stripHistory);

    m_stripOriginal = new QCheckBox(zqLocalized(QStringLiteral("s.stripOriginal")));
    bindSwitch(m_stripOriginal, &StateCreate::setStripOriginal);
    addPlainRow(m_stripOriginal, QStringLiteral("s.stripOriginal"), indentWidth);

    m_repairMode = new QCheckBox;
    bindSwitch(m_repairMode, &StateCreate::setRepairMode);
    addRow(QStringLiteral("s.repairMode"), QStringLiteral("repair"), m_repairMode, indentWidth);

    m_openAfter = new QCheckBox(zqLocalized(QStringLiteral("s.openAfter")));
    bindSwitch(m_openAfter, &StateCreate::setOpenAfter);
    addPlainRow(m_openAfter, QStringLiteral("s.openAfter"), 0);

    m_useEncryption = new QCheckBox;
    bindSwitch(m_useEncryption, &StateCreate::setUseEncryption);
    addRow(QStringLiteral("s.useEncryption"), QStringLiteral("encrypt"), m_useEncryption);

    m_password = passwordField(QStringLiteral("s.passwordPlaceholder"), &StateCreate::setPassword);
    m_passwordConfirm =
        passwordField(QStringLiteral("s.passwordConfirmPlaceholder"), &StateCreate::setPasswordConfirm);

    m_meter = new PasswordStrengthMeter;
    addPlainRow(m_meter, meterRow, indentWidth);

    m_warning = new PasswordWarningBox;
    m_form->addRow(m_warning);
    m_rows[warningRow] = m_warning;

    if (m_state) {
        connect(m_state, &StateCreate::changed, this, &ZqLibraryCreateView::syncFromState);
        connect(m_state, &StateCreate::useEncryptionChanged, this, [this](bool on) {
            if (on)
                m_password->setFocus(Qt::OtherFocusReason);
        });
    }
    // Runs only after every control and row exists, since it uses them without checks.
    syncFromState();
    // Encryption that is already on at the start does not depend on a later useEncryptionChanged,
    // so the focus is set directly.
    if (m_state && m_state->useEncryption())
        m_password->setFocus(Qt::OtherFocusReason);
}

// toggled also fires for setChecked, which is why syncFromState blocks the boxes while it fills
// them. The setter is called through data() because QPointer has no operator for member pointers.
void ZqLibraryCreateView::bindSwitch(QCheckBox *box, void (StateCreate::*setter)(bool))
{
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
        if (m_state)
            (m_state.data()->*setter)(on);
    });
}

// textEdited reports typing only, not setText, so these fields can be refilled without a signal
// blocker. The key serves twice, as placeholder text and as the row's key in m_rows.
QLineEdit *ZqLibraryCreateView::passwordField(const QString &key,
                                              void (StateCreate::*setter)(const QString &))
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(zqLocalized(key));
    connect(field, &QLineEdit::textEdited, this, [this, setter](const QString &text) {
        if (m_state)
            (m_state.data()->*setter)(text);
    });
    addPlainRow(field, key, indentWidth);
    return field;
}

void ZqLibraryCreateView::addRow(const QString &labelKey, const QString &anchor, QWidget *control, int indent)
{
    auto *label = new AppHelpLabel(zqLocalized(labelKey), anchor);
    if (indent == 0) {
        m_form->addRow(label, control);
        m_rows[labelKey] = control;
        return;
    }
    // An indented row puts label and control into one holder across both columns; the holder is
    // registered, so hiding it hides the label too.
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(control);
    layout->addStretch();
    m_form->addRow(holder);
    m_rows[labelKey] = holder;
}

void ZqLibraryCreateView::addPlainRow(QWidget *control, const QString &key, int indent)
{
    QWidget *row = indented(control, indent);
    // The empty label keeps the control in the field column. The layout finds rows by the widget
    // given to it, so the holder must be registered, not the control inside it.
    m_form->addRow(QString(), row);
    m_rows[key] = row;
}

bool ZqLibraryCreateView::isRowShown(const QString &labelKey) const
{
    const auto found = m_rows.find(labelKey);
    return found != m_rows.end() && m_form->isRowVisible(found->second);
}

std::optional<QString> ZqLibraryCreateView::mismatchText() const
{
    // The comparison is exact, so while "abc" is being repeated, "ab" already counts as a
    // mismatch.
    if (!m_state || m_state->password().isEmpty() || m_state->passwordConfirm().isEmpty()
        || m_state->password() == m_state->passwordConfirm())
        return std::nullopt;
    return zqLocalizedString(QStringLiteral("s.passwordMismatch"));
}

// Runs on each changed signal: first the rows' visibility, then the window's height, then the
// values.
void ZqLibraryCreateView::syncFromState()
{
    if (!m_state)
        return;
    const StateCreateMode mode = m_state->mode();
    const bool newLibrary = mode == StateCreateMode::create || mode == StateCreateMode::fake;
    const bool copy = mode == StateCreateMode::duplicate;
    const bool encrypted = m_state->useEncryption();
    const auto show = [this](const QString &key, bool shown) {
        m_form->setRowVisible(m_rows.at(key), shown);
    };
    show(QStringLiteral("s.currencyLabel"), newLibrary);
    show(QStringLiteral("s.taxRatesLabel"), newLibrary);
    show(QStringLiteral("new.noTaxRates"), newLibrary && m_state->taxRates().empty());
    show(QStringLiteral("s.fakeCountLabel"), mode == StateCreateMode::fake);
    show(QStringLiteral("s.stripHistory"), copy);
    // In a copy exactly one of the next two rows shows: stripOriginal while the history is
    // stripped, repairMode while it is kept. Hiding an option leaves its value in the state.
    show(QStringLiteral("s.stripOriginal"), copy && m_state->stripHistory());
    show(QStringLiteral("s.repairMode"), copy && !m_state->stripHistory());
    show(QStringLiteral("s.openAfter"), copy);
    // Both readings are taken after the other rows are settled but before the password rows
    // change, so the difference covers the password area alone: 300 before and 420 after grow the
    // window by 120.
    const bool passwordAreaWasShown = m_form->isRowVisible(m_rows.at(warningRow));
    const int heightBefore = neededHeight();
    for (const QString &key : {QStringLiteral("s.passwordPlaceholder"),
                               QStringLiteral("s.passwordConfirmPlaceholder"),
                               meterRow,
                               warningRow})
        show(key, encrypted);
    if (passwordAreaWasShown != encrypted)
        resizeWindowBy(neededHeight() - heightBefore);

    // Without the blockers, toggled and valueChanged would send filled values back into the state
    // while it is still being read. They last until the function returns.
    const QSignalBlocker b1(m_storage), b2(m_currency), b3(m_fakeCount), b4(m_stripHistory),
        b5(m_stripOriginal), b6(m_repairMode), b7(m_openAfter), b8(m_useEncryption);
    m_storage->setCurrentIndex(m_state->isPackage() ? 0 : 1);
    // A code the list does not hold stays in the state; the picker then shows none.
    m_currency->setCurrentIndex(m_currency->findData(m_state->currency()));
    // Clamped as qint64 before the cast, so a large count cannot overflow int: 5000000 shows as
    // 1000000, while the state keeps 5000000.
    m_fakeCount->setValue(static_cast<int>(std::clamp<qint64>(m_state->fakeCount(), 0, 1000000)));
    m_stripHistory->setChecked(m_state->stripHistory());
    m_stripOriginal->setChecked(m_state->stripOriginal());
    m_repairMode->setChecked(m_state->repairMode());
    m_openAfter->setChecked(m_state->openAfter());
    m_useEncryption->setChecked(encrypted);
    // setText moves the cursor to the end, so an equal text is left alone and typing in the middle
    // of a password is not disturbed.
    if (m_password->text() != m_state->password())
        m_password->setText(m_state->password());
    if (m_passwordConfirm->text() != m_state->passwordConfirm())
        m_passwordConfirm->setText(m_state->passwordConfirm());
    m_meter->setStrength(m_state->password().isEmpty() ? std::nullopt
                                                       : std::optional(m_state->passwordStrength()),
                         mismatchText());
    m_taxChips->setRates(m_state->taxRates());
}

int ZqLibraryCreateView::neededHeight() const
{
    // Word-wrapped rows get taller as the form gets narrower, so sizeHint alone would not fit the
    // present width.
    return hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
}

void ZqLibraryCreateView::resizeWindowBy(int delta)
{
    QWidget *panel = window();
    if (panel == this || !panel->isVisible() || delta == 0)
        return;
    // The minimum size must follow the rows first, or a shrinking window stops at the old one.
    if (panel->layout())
        panel->layout()->activate();
    int height = panel->height() + delta;
    // The available height must hold the window with its frame, so the frame's share is
    // subtracted: 700 plus 120, with 800 available and a frame of 30, becomes 770.
    if (const QScreen *screen = panel->screen())
        height = std::min(height,
                          screen->availableGeometry().height()
                              - (panel->frameGeometry().height() - panel->height()));
    // The minimum height is applied last and wins over the screen limit.
    panel->resize(panel->width(), std::max(height, panel->minimumHeight()));
}

QStringList ZqLibraryCreateView::chipTexts() const
{
    return m_taxChips->chipTexts();
}

bool ZqLibraryCreateView::addTypedTaxRate()
{
    // Without a state the editor is not called, so the typed text stays in place.
    return m_state && m_taxChips->addTypedTaxRate();
}

void ZqLibraryCreateView::removeTaxRate(const QString &key)
{
    if (m_state)
        m_taxChips->removeTaxRate(key);
}

QLineEdit *ZqLibraryCreateView::taxRateInput() const
{
    return m_taxChips->input();
}
