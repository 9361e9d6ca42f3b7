// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/ZRDocumentPrintSource.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;
class ZRPrintTempFolder;

// One print of a PDF: the print panel as a sheet of the window, then the pages to the printer. It owns the
// temporary folder of the print and removes it when the panel closes, printed or cancelled, and deletes
// itself afterwards. Main thread.
class ZRPrintJob : public QObject
{
    Q_OBJECT

public:
    ZRPrintJob(ZRDocumentPrintSource source, std::shared_ptr<ZRPrintTempFolder> folder, QWidget *window);
    ~ZRPrintJob() override;

    // Opens the print panel; without a window the job ends at once.
    void start();

    QPrinter *printer() const;
    QPrintDialog *dialog() const;
    const QString &temporaryFolder() const;

Q_SIGNALS:
    // The panel closed and the temporary files are gone; printed is false when cancelled or failed.
    void finished(bool printed);

private:
    void panelFinished(int result);

    ZRDocumentPrintSource m_source;
    std::shared_ptr<ZRPrintTempFolder> m_folder;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_window;
    QPointer<QPrintDialog> m_dialog;
    QString m_folderPath;
};
