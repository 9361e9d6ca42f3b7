// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class LibrarySettingsRecords;
class SettingsTextField;
class QPushButton;

// The reference numbers of a library's general settings: the running counter, edited as decimal text,
// and the template the numbers are made from, with its reset to the counter alone. Main thread only.
class ReferenceSettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit ReferenceSettingsSection(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    SettingsTextField *counterField() const { return m_counter; }

    SettingsTextField *templateField() const { return m_template; }

    // Sets the template to the counter alone; asks nothing.
    void resetTemplate();

private:
    void refresh();

    QPointer<LibrarySettingsRecords> m_records;
    SettingsTextField *m_counter;
    SettingsTextField *m_template;
    QPushButton *m_reset;
};
