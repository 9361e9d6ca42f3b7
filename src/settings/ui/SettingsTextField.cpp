// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/SettingsTextField.h"

SettingsTextField::SettingsTextField(Read read, Write write, QWidget *parent)
    : QLineEdit(parent)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    connect(this, &QLineEdit::editingFinished, this, &SettingsTextField::commit);
    refresh();
}

void SettingsTextField::refresh()
{
    if (hasFocus() && isModified())
        return;
    const QString stored = m_read();
    if (text() != stored)
        setText(stored);
}

void SettingsTextField::commit()
{
    if (text() != m_read())
        m_write(text());
    setModified(false);
    // The stored form may differ from the typed one (a counter reads "007" as 7).
    refresh();
}
