// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class LibrarySettingsRecords;
class SettingsTextField;
class QLabel;
class QPushButton;
class ZRTokenField;

// The reference numbers of a library's general settings: the running counter, edited as decimal text,
// and the template the numbers are made from, edited with tokens dragged from its palette (the counter
// and the current date), with its reset to the counter alone. A stored template that cannot be read is
// shown as such and left as it is until the user resets it. Main thread only.
class ReferenceSettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit ReferenceSettingsSection(LibrarySettingsRecords *records, QWidget *parent = nullptr);

    SettingsTextField *counterField() const { return m_counter; }

    ZRTokenField *templateField() const { return m_template; }

    ZRTokenField *tokenPalette() const { return m_palette; }

    // Shown while the stored template cannot be read.
    QLabel *templateError() const { return m_templateError; }

    // Sets the template to the counter alone; asks nothing.
    void resetTemplate();

private:
    void refresh();

    QPointer<LibrarySettingsRecords> m_records;
    SettingsTextField *m_counter;
    ZRTokenField *m_template;
    ZRTokenField *m_palette;
    QLabel *m_templateError;
    QPushButton *m_reset;
    // The stored template does not decode: no edit may replace it, only the reset.
    bool m_templateUnreadable = false;
};
