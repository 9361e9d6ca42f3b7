// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/TaxRateChipEditor.h"

#include "create/ZqTaxRateDefaults.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqFlowLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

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

} // namespace

TaxRateChipEditor::TaxRateChipEditor(QWidget *parent)
    : QWidget(parent)
    , m_chips(new ZqFlowLayout(this))
{
    // The chips take the whole width offered, rather than shrinking to the chips they hold.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *inputLine = capsule(this, 8, 0, 4);
    m_input = new QLineEdit(inputLine);
    m_input->setFrame(false);
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_input->setStyleSheet(QStringLiteral("background: transparent;"));
    m_input->setPlaceholderText(zqLocalized(QStringLiteral("s.taxRatesPlaceholder")));
    m_input->setFixedWidth(m_input->fontMetrics().horizontalAdvance(m_input->placeholderText()) + 12);
    auto *plus =
        iconButton(inputLine, QStringLiteral("+"), zqLocalized(QStringLiteral("s.taxRatesPlaceholder")));
    inputLine->layout()->addWidget(m_input);
    inputLine->layout()->addWidget(plus);
    // Return is taken here rather than through returnPressed: the line edit passes the key on, and in a
    // dialog it would also press the default button and close the form before a second rate is typed.
    m_input->installEventFilter(this);
    connect(plus, &QToolButton::clicked, this, &TaxRateChipEditor::addTypedTaxRate);
    m_chips->addWidget(inputLine);
}

void TaxRateChipEditor::setRates(const TaxRates &rates)
{
    m_rates = rates;
    std::vector<TaxRateEntry> entries(rates.begin(), rates.end());
    sortByRateAscending(entries);
    QStringList keys;
    for (const auto &entry : entries)
        keys.append(entry.first);
    if (keys == m_shownKeys)
        return;
    m_shownKeys = keys;
    // The input line is the last item and stays.
    QLayoutItem *input = m_chips->takeAt(m_chips->count() - 1);
    m_chips->clear();
    for (const auto &[key, rate] : entries) {
        QWidget *chip = capsule(this, 8, 3, 3);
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

bool TaxRateChipEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // An empty field lets Return through, so that it still ends the form the editor sits in.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || m_input->text().trimmed().isEmpty())
        return QWidget::eventFilter(watched, event);
    addTypedTaxRate();
    return true;
}

bool TaxRateChipEditor::addTypedTaxRate()
{
    const std::optional<double> rate = parseTypedTaxRate(m_input->text());
    if (!rate)
        return false;
    TaxRates rates = m_rates;
    rates.insert_or_assign(zqTaxRateKey(*rate), TaxRate(*rate));
    m_input->clear();
    Q_EMIT ratesEdited(rates);
    return true;
}

void TaxRateChipEditor::removeTaxRate(const QString &key)
{
    TaxRates rates = m_rates;
    rates.erase(key);
    Q_EMIT ratesEdited(rates);
}

QStringList TaxRateChipEditor::chipTexts() const
{
    QStringList texts;
    for (int i = 0; i + 1 < m_chips->count(); ++i)
        if (auto *label = m_chips->itemAt(i)->widget()->findChild<QLabel *>())
            texts.append(label->text());
    return texts;
}
