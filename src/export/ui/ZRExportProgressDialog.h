// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

class ZRExportProgressDialogPrivate;
struct ZRExportReport;

// What an export run shows while it works and when it has ended: a progress bar with the count of
// steps done and a Cancel button, then a summary of what was written and what failed, with "Show in
// File Manager" for the written files. Window-modal on the library window. Main thread.
class ZRExportProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZRExportProgressDialog(QWidget *parent);
    ~ZRExportProgressDialog() override;

    void setProgress(qint64 done, qint64 total);
    // Turns the dialog into the summary of the run.
    void showReport(const ZRExportReport &report);
    // A summary for a run that did not start.
    void showFailure(const QString &message);

    bool isShowingSummary() const;
    // While the run works: asks it to stop (the dialog stays for its report); afterwards: closes.
    void reject() override;
    // What "Show in File Manager" shows.
    QStringList itemsToReveal() const;

Q_SIGNALS:
    // Cancel was pressed (or Escape) while the run works; the dialog stays until the run has ended.
    void cancelRequested();

private:
    std::unique_ptr<ZRExportProgressDialogPrivate> d;
};
