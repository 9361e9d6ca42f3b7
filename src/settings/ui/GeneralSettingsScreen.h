// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class ZqDefaults;

// The general pane of the application settings: the filing reminder, the removal of temporary files at
// quit, and the notice of new versions. Every control writes its user default at once; turning the
// reminder off disables its pickers and keeps their choices. Main thread only.
class GeneralSettingsScreen : public QWidget
{
    Q_OBJECT

public:
    // The defaults must outlive the screen.
    explicit GeneralSettingsScreen(ZqDefaults *defaults, QWidget *parent = nullptr);

    QCheckBox *reminderSwitch() const { return m_reminder; }

    QComboBox *reminderWhenPopup() const { return m_when; }

    QComboBox *reminderPeriodPopup() const { return m_period; }

    QCheckBox *tempFolderCleanupSwitch() const { return m_cleanup; }

    QCheckBox *updateNoticeSwitch() const { return m_updates; }

    QCheckBox *betaSwitch() const { return m_beta; }

private:
    void refresh();

    ZqDefaults *m_defaults;
    QCheckBox *m_reminder;
    QComboBox *m_when;
    QComboBox *m_period;
    QWidget *m_reminderLine;
    QCheckBox *m_cleanup;
    QCheckBox *m_updates;
    QCheckBox *m_beta;
};
