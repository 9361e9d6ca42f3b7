// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "settings/ui/LibrarySettingsPane.h"

class QCheckBox;
class QComboBox;
class SettingsSegmentedPicker;

// The properties tab of a library's settings: how documents are grouped in time (the significant date,
// the journal period, the start of the financial year) and which document properties the application
// shows. A financial year may be set to start on a day its month lacks (31 February): it is stored as
// chosen, and the journal, which computes the dates, takes the month's last day. Main thread only.
class PropertiesSettingsPane : public LibrarySettingsPane
{
    Q_OBJECT

public:
    explicit PropertiesSettingsPane(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    SettingsSegmentedPicker *significantDatePicker() const { return m_significantDate; }

    QComboBox *journalPopup() const { return m_journal; }

    QComboBox *financialYearDayPopup() const { return m_financialYearDay; }

    QComboBox *financialYearMonthPopup() const { return m_financialYearMonth; }

    // The ten property switches in their order: reference, title, tax, contact, category, tags, notes,
    // payment, banking, ID.
    const QList<QCheckBox *> &propertySwitches() const { return m_switches; }

private:
    SettingsSegmentedPicker *m_significantDate;
    QComboBox *m_journal;
    QComboBox *m_financialYearDay;
    QComboBox *m_financialYearMonth;
    QList<QCheckBox *> m_switches;
};
