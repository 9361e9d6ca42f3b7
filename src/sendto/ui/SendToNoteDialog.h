// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// Asks for the note that goes with the items sent to the library; shows what is being sent. Post is
// always enabled: a share without a note is fine. Main thread.
class SendToNoteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SendToNoteDialog(const QStringList &itemNames, QWidget *parent = nullptr);

    QString note() const;

    QPlainTextEdit *noteEdit() const { return m_note; }

private:
    QPlainTextEdit *m_note = nullptr;
};
