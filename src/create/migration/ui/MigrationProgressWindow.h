// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QProgressBar;

// The window a running migration shows: what is being migrated, how far it got, and a Cancel button
// that asks the worker to stop (the window then says so until the worker has stopped). Main thread.
class MigrationProgressWindow : public QDialog
{
    Q_OBJECT

public:
    MigrationProgressWindow(const QString &oldLibraryName, QWidget *parent = nullptr);

    void setProgress(qint64 done, qint64 total);

    QString statusText() const;

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override;

private:
    QLabel *m_status;
    QProgressBar *m_bar;
    QDialogButtonBox *m_buttons;
    bool m_cancelling = false;
};
