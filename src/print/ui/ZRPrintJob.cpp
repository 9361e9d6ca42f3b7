// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrintJob.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "print/ZRPrintTempFolder.h"
#include "print/ui/ZRPdfPrinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

using namespace Qt::StringLiterals;

// Runs one print from panel to paper: start opens the panel on the job's printer, and
// panelFinished prints, drops the folder, reports and schedules the deletion. The folder's path is
// copied here, so it can still be asked for once the folder is gone.
ZRPrintJob::ZRPrintJob(ZRDocumentPrintSource source,
                       std::shared_ptr<ZRPrintTempFolder> folder,
                       QWidget *window)
    : QObject(window)
    , m_source(std::move(source))
    , m_folder(std::move(folder))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_window(window)
    , m_folderPath(m_folder ? m_folder->path() : QString())
{
    m_printer->setDocName(m_source.jobTitle);
}

ZRPrintJob::~ZRPrintJob() = default;

QPrinter *ZRPrintJob::printer() const
{
    return m_printer.get();
}

QPrintDialog *ZRPrintJob::dialog() const
{
    return m_dialog;
}

const QString &ZRPrintJob::temporaryFolder() const
{
    return m_folderPath;
}

void ZRPrintJob::start()
{
    if (!m_window) {
        // Takes the same way out as a cancelled panel. The signal is then sent before start
        // returns, so connect to it first.
        panelFinished(QDialog::Rejected);
        return;
    }
    // The panel writes its choices into this printer, where zrPrintPdf later reads the page range.
    m_dialog = new QPrintDialog(m_printer.get(), m_window);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile
                         | QAbstractPrintDialog::PrintShowPageSize);
    m_dialog->setWindowModality(Qt::WindowModal);
    connect(m_dialog, &QDialog::finished, this, &ZRPrintJob::panelFinished);
    m_dialog->open();
}

void ZRPrintJob::panelFinished(int result)
{
    bool printed = false;
    if (result == QDialog::Accepted) {
        try {
            // A path, when set, wins over the data in memory. The document closes with this block,
            // before its folder goes.
            std::unique_ptr<PdfDocument> pdf = m_source.path.isEmpty()
                                                   ? std::make_unique<PdfDocument>(m_source.data)
                                                   : std::make_unique<PdfDocument>(m_source.path);
            printed = zrPrintPdf(*m_printer, *pdf, m_source.fitToPaper);
        } catch (const std::exception &error) {
            zqLogError(u"#print the print file could not be opened: "_s + zqDescribe(error));
        }
    }
    // Printed or not, the temporary files go now.
    m_folder.reset();
    Q_EMIT finished(printed);
    // Deferred, so that the job still exists while slots of the signal run.
    deleteLater();
}
