// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <functional>

// A single-line field over one text of a settings record. It stores what was typed once the edit ends
// (Return, or the focus leaving the field) and only when it differs from the stored text: a synced record
// gets one change per edit, not one per keystroke. Main thread only.
class SettingsTextField : public QLineEdit
{
    Q_OBJECT

public:
    using Read = std::function<QString()>;
    using Write = std::function<void(const QString &text)>;

    SettingsTextField(Read read, Write write, QWidget *parent = nullptr);

    // Shows the stored text, unless the user is in the middle of typing into the field.
    void refresh();

private:
    void commit();

    Read m_read;
    Write m_write;
};
