// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/ZqLibraryCreateView.h"

#include "create/StateCreate.h"
#include "create/ZqCurrentCurrencies.h"
#include "create/ZqTaxRateDefaults.h"
#include "create/ui/AppHelpLabel.h"
#include "create/ui/PasswordStrengthMeter.h"
#include "create/ui/PasswordWarningBox.h"
#include "foundation/ZqLocalizedString.h"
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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int indentWidth = 20;
const QString meterRow = QStringLiteral("meter");
const QString warningRow = QStringLiteral("warning");

// A capsule in the chip fill around its content.
QWidget *capsule(QWidget *parent, int horizontal, int top, int bottom)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("taxRateCapsule"));
    const QColor fill = taxRateChipFill();
    box->setStyleSheet(
        QStringLiteral("#taxRateCapsule { background: rgba(%1,%2,%3,%4); border-radius: 11px; }")
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alphaF()));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(horizontal, top, horizontal, bottom);
    layout->setSpacing(2);
    return box;
}

QToolButton *iconButton(QWidget *parent, const QString &text, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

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

ZqLibraryCreateView::ZqLibraryCreateView(StateCreate *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *section = new QGroupBox(zqLocalized(QStringLiteral("new.dialogExtensionTitle")), this);
    outer->addWidget(section);
    m_form = new QFormLayout(section);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_storage = new QComboBox;
    m_storage->addItem(zqLocalized(QStringLiteral("s.storageTypePackage")), true);
    m_storage->addItem(zqLocalized(QStringLiteral("s.storageTypeFolder")), false);
    connect(m_storage, &QComboBox::activated, this, [this](int index) {
        if (m_state)
            m_state->setIsPackage(m_storage->itemData(index).toBool());
    });
    addRow(QStringLiteral("s.storageTypeLabel"), QStringLiteral("folder"), m_storage);

    m_currency = new QComboBox;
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

    auto *editor = new QWidget;
    m_chips = new ZqFlowLayout(editor);
    auto *inputLine = capsule(editor, 8, 0, 4);
    m_taxInput = new QLineEdit(inputLine);
    m_taxInput->setFrame(false);
    m_taxInput->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_taxInput->setStyleSheet(QStringLiteral("background: transparent;"));
    m_taxInput->setPlaceholderText(zqLocalized(QStringLiteral("s.taxRatesPlaceholder")));
    m_taxInput->setFixedWidth(m_taxInput->fontMetrics().horizontalAdvance(m_taxInput->placeholderText())
                              + 12);
    auto *plus =
        iconButton(inputLine, QStringLiteral("+"), zqLocalized(QStringLiteral("s.taxRatesPlaceholder")));
    inputLine->layout()->addWidget(m_taxInput);
    inputLine->layout()->addWidget(plus);
    connect(m_taxInput, &QLineEdit::returnPressed, this, &ZqLibraryCreateView::addTypedTaxRate);
    connect(plus, &QToolButton::clicked, this, &ZqLibraryCreateView::addTypedTaxRate);
    m_chips->addWidget(inputLine);
    addRow(QStringLiteral("s.taxRatesLabel"), QStringLiteral("settaxrates"), editor);

    m_fakeCount = new QSpinBox;
    m_fakeCount->setRange(0, 1000000);
    m_fakeCount->setAlignment(Qt::AlignRight);
    m_fakeCount->setFixedWidth(80);
    connect(m_fakeCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_state)
            m_state->setFakeCount(value);
    });
    m_form->addRow(zqLocalized(QStringLiteral("s.fakeCountLabel")), m_fakeCount);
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
    syncFromState();
    if (m_state && m_state->useEncryption())
        m_password->setFocus(Qt::OtherFocusReason);
}

void ZqLibraryCreateView::bindSwitch(QCheckBox *box, void (StateCreate::*setter)(bool))
{
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
        if (m_state)
            (m_state.data()->*setter)(on);
    });
}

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
    if (!m_state || m_state->password().isEmpty() || m_state->passwordConfirm().isEmpty()
        || m_state->password() == m_state->passwordConfirm())
        return std::nullopt;
    return zqLocalizedString(QStringLiteral("s.passwordMismatch"));
}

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
    show(QStringLiteral("s.fakeCountLabel"), mode == StateCreateMode::fake);
    show(QStringLiteral("s.stripHistory"), copy);
    show(QStringLiteral("s.stripOriginal"), copy && m_state->stripHistory());
    show(QStringLiteral("s.repairMode"), copy && !m_state->stripHistory());
    show(QStringLiteral("s.openAfter"), copy);
    const bool passwordAreaWasShown = m_form->isRowVisible(m_rows.at(warningRow));
    const int heightBefore = neededHeight();
    for (const QString &key : {QStringLiteral("s.passwordPlaceholder"),
                               QStringLiteral("s.passwordConfirmPlaceholder"),
                               meterRow,
                               warningRow})
        show(key, encrypted);
    if (passwordAreaWasShown != encrypted)
        resizeWindowBy(neededHeight() - heightBefore);

    const QSignalBlocker b1(m_storage), b2(m_currency), b3(m_fakeCount), b4(m_stripHistory),
        b5(m_stripOriginal), b6(m_repairMode), b7(m_openAfter), b8(m_useEncryption);
    m_storage->setCurrentIndex(m_state->isPackage() ? 0 : 1);
    // A code the list does not hold stays in the state; the picker then shows none.
    m_currency->setCurrentIndex(m_currency->findData(m_state->currency()));
    m_fakeCount->setValue(static_cast<int>(std::clamp<qint64>(m_state->fakeCount(), 0, 1000000)));
    m_stripHistory->setChecked(m_state->stripHistory());
    m_stripOriginal->setChecked(m_state->stripOriginal());
    m_repairMode->setChecked(m_state->repairMode());
    m_openAfter->setChecked(m_state->openAfter());
    m_useEncryption->setChecked(encrypted);
    if (m_password->text() != m_state->password())
        m_password->setText(m_state->password());
    if (m_passwordConfirm->text() != m_state->passwordConfirm())
        m_passwordConfirm->setText(m_state->passwordConfirm());
    m_meter->setStrength(m_state->password().isEmpty() ? std::nullopt
                                                       : std::optional(m_state->passwordStrength()),
                         mismatchText());
    rebuildChips();
}

int ZqLibraryCreateView::neededHeight() const
{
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
    if (const QScreen *screen = panel->screen())
        height = std::min(height,
                          screen->availableGeometry().height()
                              - (panel->frameGeometry().height() - panel->height()));
    panel->resize(panel->width(), std::max(height, panel->minimumHeight()));
}

void ZqLibraryCreateView::rebuildChips()
{
    std::vector<TaxRateEntry> entries;
    for (const auto &entry : m_state->taxRates())
        entries.push_back(entry);
    sortByRateAscending(entries);
    QStringList keys;
    for (const auto &entry : entries)
        keys.append(entry.first);
    if (keys == m_shownChipKeys)
        return;
    m_shownChipKeys = keys;
    // The input line is the last item and stays.
    QLayoutItem *input = m_chips->takeAt(m_chips->count() - 1);
    m_chips->clear();
    for (const auto &[key, rate] : entries) {
        QWidget *chip = capsule(m_chips->parentWidget(), 8, 3, 3);
        chip->setProperty("rateKey", key);
        auto *text = new QLabel(zqTaxRateKey(rate.rate()) + QStringLiteral("\u2009%"), chip);
        auto *remove = iconButton(chip, QStringLiteral("\u2715"), QString());
        chip->layout()->addWidget(text);
        chip->layout()->addWidget(remove);
        const QString chipKey = key;
        connect(remove, &QToolButton::clicked, this, [this, chipKey] { removeTaxRate(chipKey); });
        m_chips->addWidget(chip);
    }
    m_chips->addItem(input);
    m_chips->invalidate();
}

QStringList ZqLibraryCreateView::chipTexts() const
{
    QStringList texts;
    for (int i = 0; i + 1 < m_chips->count(); ++i)
        if (auto *label = m_chips->itemAt(i)->widget()->findChild<QLabel *>())
            texts.append(label->text());
    return texts;
}

bool ZqLibraryCreateView::addTypedTaxRate()
{
    const std::optional<double> rate = parseTypedTaxRate(m_taxInput->text());
    if (!rate || !m_state)
        return false;
    TaxRates rates = m_state->taxRates();
    rates.insert_or_assign(zqTaxRateKey(*rate), TaxRate(*rate));
    m_state->setTaxRates(rates);
    m_taxInput->clear();
    return true;
}

void ZqLibraryCreateView::removeTaxRate(const QString &key)
{
    if (!m_state)
        return;
    TaxRates rates = m_state->taxRates();
    rates.erase(key);
    m_state->setTaxRates(rates);
}
