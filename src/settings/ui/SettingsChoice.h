// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QComboBox;

// A segmented picker: one button per choice side by side, the chosen one pressed. Choosing writes
// through valueChosen(); the owner shows the stored value again with setValue(). A stored value no
// choice stands for leaves every button up. Main thread only.
class SettingsSegmentedPicker : public QWidget
{
    Q_OBJECT

public:
    struct Choice {
        QString title; // localised
        int value;
    };

    explicit SettingsSegmentedPicker(const QList<Choice> &choices, QWidget *parent = nullptr);

    void setValue(int value);
    // None when no button is down.
    std::optional<int> value() const;
    // Presses the choice's button as a click does (for tests and keyboard users).
    void choose(int value);

Q_SIGNALS:
    void valueChosen(int value);

private:
    QList<Choice> m_choices;
    QButtonGroup *m_group;
};

// A pop-up picker of the choices, each entry's data its value; the owner connects activated().
QComboBox *zqSettingsPopup(const QList<SettingsSegmentedPicker::Choice> &choices, QWidget *parent);
// Marks the entry of the value, or none when no entry stands for it (the stored value stays as it is).
void zqShowPopupValue(QComboBox *popup, int value);
// The choices 1 to last, each titled with its number.
QList<SettingsSegmentedPicker::Choice> zqNumberChoices(int last);
