// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/SettingsChoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

// Provides the segmented picker and helpers for pop-ups whose entries carry integer values. In the
// picker, a button's group id is its index in m_choices, which links clicks, values and pressed
// states. User clicks and choose() end in valueChosen(), whereas setValue() only changes what is
// shown, so owners can call it on refresh without causing a write.
SettingsSegmentedPicker::SettingsSegmentedPicker(const QList<Choice> &choices, QWidget *parent)
    : QWidget(parent)
    , m_choices(choices)
    , m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An exclusive group would refuse to release its last pressed button, yet setValue() must be
    // able to leave them all up. Exclusivity is restored by hand in the click handler.
    m_group->setExclusive(false);
    for (int i = 0; i < m_choices.size(); ++i) {
        auto *button = new QPushButton(m_choices.at(i).title, this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        // A click toggles only its own button, so clicking the pressed one would raise it.
        // setValue() presses it again and releases the others, before the signal, so that value()
        // is already right in the slots.
        setValue(m_choices.at(index).value);
        Q_EMIT valueChosen(m_choices.at(index).value);
    });
}

void SettingsSegmentedPicker::setValue(int value)
{
    for (int i = 0; i < m_choices.size(); ++i)
        m_group->button(i)->setChecked(m_choices.at(i).value == value);
}

std::optional<int> SettingsSegmentedPicker::value() const
{
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_group->button(i)->isChecked())
            return m_choices.at(i).value;
    }
    return std::nullopt;
}

void SettingsSegmentedPicker::choose(int value)
{
    for (int i = 0; i < m_choices.size(); ++i) {
        // click() goes through idClicked, so this emits valueChosen(); a value without a choice
        // does nothing.
        if (m_choices.at(i).value == value)
            m_group->button(i)->click();
    }
}

QComboBox *zqSettingsPopup(const QList<SettingsSegmentedPicker::Choice> &choices, QWidget *parent)
{
    auto *popup = new QComboBox(parent);
    for (const SettingsSegmentedPicker::Choice &choice : choices)
        popup->addItem(choice.title, choice.value);
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return popup;
}

void zqShowPopupValue(QComboBox *popup, int value)
{
    // findData() returns -1 for an unknown value, which clears the selection.
    popup->setCurrentIndex(popup->findData(value));
}

QList<SettingsSegmentedPicker::Choice> zqNumberChoices(int last)
{
    QList<SettingsSegmentedPicker::Choice> choices;
    // A last of 12 gives 1 to 12; below 1 the list is empty.
    for (int number = 1; number <= last; ++number)
        choices.append({QString::number(number), number});
    return choices;
}
